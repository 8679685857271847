/*
 * Frees parse trees and measures their depth without recursion, so a very tall tree cannot exhaust
 * the stack. eachChild holds the single list of each node kind's owning child pointers. Orphans
 * moves a dying node's children onto three stacks and frees them one at a time, each first giving
 * up its own children, so no destructor calls into a deep subtree. Depth walks the same children
 * with an explicit stack of (node, depth) pairs.
 */
#include "store/dao/SqlAst.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace ms::dao::sql {

namespace {

// Every child of a node, as the pointer that owns it (a null one too), const with the node.
template <typename Node, typename Visit>
void eachChild(Node& node, Visit&& visit)
{
    using Kind = std::remove_const_t<Node>;
    // Each branch must name every owning pointer of its kind. A child left out would go uncounted
    // by Depth and would be freed through its nested destructor.
    if constexpr (std::is_same_v<Kind, Expr>) {
        for (auto& a : node.args)
            visit(a);
        // The pointer is passed even when null; each visitor checks it.
        visit(node.select);
    } else if constexpr (std::is_same_v<Kind, Select>) {
        for (auto& item : node.items)
            visit(item.expr);
        for (auto& ref : node.from)
            visit(ref);
        visit(node.where);
        for (auto& g : node.groupBy)
            visit(g);
        visit(node.having);
        for (auto& o : node.orderBy)
            visit(o.expr);
    } else {
        // Any other node type fails to compile.
        static_assert(std::is_same_v<Kind, TableRef>);
        visit(node.subquery);
        visit(node.left);
        visit(node.right);
        visit(node.on);
    }
}

template <typename Node>
bool hasChildren(const Node& node)
{
    bool any = false;
    // A leaf skips building an Orphans.
    eachChild(node, [&](const auto& child) { any = any || child != nullptr; });
    return any;
}

// A node's children taken out of it before it dies, and theirs before they die: a tree is freed
// from a list instead of by each node's destructor calling its children's.
class Orphans
{
public:
    template <typename Node>
    void adopt(Node& node)
    {
        eachChild(node, [this](auto& child) {
            if (child)
                take(std::move(child));
        });
    }

    // The order of the three lists does not matter: each freed node pushes its children before it
    // dies, and the loop ends only when all three lists are empty.
    void freeAll()
    {
        while (!exprs_.empty() || !selects_.empty() || !refs_.empty()) {
            if (!exprs_.empty())
                freeLast(exprs_);
            else if (!selects_.empty())
                freeLast(selects_);
            else
                freeLast(refs_);
        }
    }

private:
    void take(ExprPtr e) { exprs_.push_back(std::move(e)); }
    void take(std::unique_ptr<Select> s) { selects_.push_back(std::move(s)); }
    void take(std::unique_ptr<TableRef> r) { refs_.push_back(std::move(r)); }

    template <typename Ptr>
    void freeLast(std::vector<Ptr>& list)
    {
        // The pointer is moved out and popped before adopt, because adopt pushes onto these same
        // vectors and could reallocate the one being read.
        Ptr last = std::move(list.back());
        list.pop_back();
        adopt(*last);
    }  // `last` dies without children here

    std::vector<ExprPtr> exprs_;
    std::vector<std::unique_ptr<Select>> selects_;
    std::vector<std::unique_ptr<TableRef>> refs_;
};

template <typename Node>
void freeChildren(Node& node)
{
    if (!hasChildren(node))
        return;
    Orphans orphans;
    orphans.adopt(node);
    orphans.freeAll();
}

}  // namespace

// Members are still alive here. freeChildren leaves them null, so the member destructors that
// follow have nothing to free.
Expr::~Expr() { freeChildren(*this); }
Select::~Select() { freeChildren(*this); }
TableRef::~TableRef() { freeChildren(*this); }

int Depth(const Statement& statement)
{
    using Node = std::variant<const Expr*, const Select*, const TableRef*>;
    std::vector<std::pair<Node, int>> open;
    auto push = [&](const auto& child, int depth) {
        if (child)
            open.emplace_back(Node(child.get()), depth);
    };
    // The roots all start at depth 1. The create-table definition is not part of the tree.
    push(statement.select, 1);
    for (const auto& v : statement.values)
        push(v, 1);
    for (const auto& a : statement.assignments)
        push(a.second, 1);
    push(statement.where, 1);
    int deepest = 0;
    // Example: "Select x From t Where a = 1". The Select is at depth 1, its Compare at 2, and
    // Column a and Number 1 at 3, so the result is 3.
    while (!open.empty()) {
        const auto [node, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        std::visit([&](const auto* n) { eachChild(*n, [&](const auto& child) { push(child, depth + 1); }); }, node);
    }
    return deepest;
}

}  // namespace ms::dao::sql
