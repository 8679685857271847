/*
 * While the recorder lives, every message box goes to its handler. The handler records the call,
 * runs onShow, then answers from the queue, or else by the box's button style. The destructor
 * removes the handler.
 */
#include "support/MsgBoxRecorder.h"

namespace ms::test {

MsgBoxRecorder::MsgBoxRecorder()
{
    SetMsgBoxHandler([this](const MsgBoxCall& call) { return handle(call); });
}

MsgBoxRecorder::~MsgBoxRecorder() { SetMsgBoxHandler({}); }

void MsgBoxRecorder::answer(std::initializer_list<int> buttons)
{
    answers_.insert(answers_.end(), buttons.begin(), buttons.end());
}

int MsgBoxRecorder::handle(const MsgBoxCall& call)
{
    calls_.push_back(call);
    if (onShow_)
        onShow_(call);
    if (!answers_.empty()) {
        const int a = answers_.front();
        answers_.pop_front();
        return a;
    }
    // The low four bits select the button set: YesNo is answered Yes and every other set Ok.
    switch (call.style & 0x0F) {
    case mb::YesNo: return mb::Yes;
    default: return mb::Ok;
    }
}

}  // namespace ms::test
