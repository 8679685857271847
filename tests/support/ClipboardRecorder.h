#pragma once

namespace ms::test {

// Counts the times the program empties the clipboard, leaving the system's clipboard alone.
class ClipboardRecorder
{
public:
    ClipboardRecorder();
    ~ClipboardRecorder();
    ClipboardRecorder(const ClipboardRecorder&) = delete;
    ClipboardRecorder& operator=(const ClipboardRecorder&) = delete;

    int clears() const { return clears_; }
    bool cleared() const { return clears_ > 0; }
    void clear() { clears_ = 0; }

private:
    int clears_ = 0;
};

}  // namespace ms::test
