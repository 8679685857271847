#pragma once

#include "widgets/FileDialog.h"

#include <QString>

#include <deque>
#include <initializer_list>
#include <vector>

namespace ms::test {

// Answers the program's file dialogs from a queue of paths instead of showing them, and keeps
// every request (kind, filter, initial folder, title). An empty path, or an empty queue, is a
// cancel.
class FileDialogScript
{
public:
    FileDialogScript();
    ~FileDialogScript();
    FileDialogScript(const FileDialogScript&) = delete;
    FileDialogScript& operator=(const FileDialogScript&) = delete;

    void answer(std::initializer_list<QString> paths);
    void answer(const QString& path) { answers_.push_back(path); }

    const std::vector<FileDialogRequest>& requests() const { return requests_; }
    int count() const { return static_cast<int>(requests_.size()); }
    FileDialogRequest last() const { return requests_.empty() ? FileDialogRequest{} : requests_.back(); }
    void clear() { requests_.clear(); }

private:
    std::vector<FileDialogRequest> requests_;
    std::deque<QString> answers_;
};

}  // namespace ms::test
