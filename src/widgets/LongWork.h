#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace ms {

// A window at a long piece of work that lets the events run meanwhile, so that it repaints: the
// hourglass shows from the start to the end (set again after every turn, since what ran may have
// set the arrow), and the clicks, keys and drags meant for the window (its frame included) are
// dropped, not kept for the end of the work. Give it the window's frame (Form::frameWidget).
class LongWork
{
public:
    explicit LongWork(QWidget* window);
    // Gives the window back as end() does, without letting the waiting input go first (a failure
    // the handler does not trap).
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // One turn of the events: all of them (the input of other windows goes to them at once).
    void turn();
    // One turn while the work holds the data file: the input of every window waits.
    void heldTurn();

    // The input that waited goes (what was meant for the window dropped), then the window takes
    // its input again and the arrow comes back. Close the data file first.
    void end();

    class InputHold;

private:
    void release();

    std::unique_ptr<InputHold> hold_;
};

}  // namespace ms
