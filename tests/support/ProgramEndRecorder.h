#pragma once

namespace ms::test {

// Keeps the program alive when it asks to end: records the request, and EndProgram then throws
// ms::ProgramEnded so that nothing after the call runs.
class ProgramEndRecorder
{
public:
    ProgramEndRecorder();
    ~ProgramEndRecorder();
    ProgramEndRecorder(const ProgramEndRecorder&) = delete;
    ProgramEndRecorder& operator=(const ProgramEndRecorder&) = delete;

    bool ended() const { return count_ > 0; }
    // How often the program asked to end, and the exit code it asked with the last time.
    int count() const { return count_; }
    int code() const { return code_; }
    void clear()
    {
        count_ = 0;
        code_ = 0;
    }

private:
    int count_ = 0;
    int code_ = 0;
};

}  // namespace ms::test
