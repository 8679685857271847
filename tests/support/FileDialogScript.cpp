/*
 * Installs a file-dialog handler that logs every request and hands out the queued paths oldest
 * first, returning an empty path, which means a cancel, once the queue is empty.
 */
#include "support/FileDialogScript.h"

namespace ms::test {

FileDialogScript::FileDialogScript()
{
    SetFileDialogHandler([this](const FileDialogRequest& request) {
        requests_.push_back(request);
        if (answers_.empty())
            return QString();
        QString path = answers_.front();
        answers_.pop_front();
        return path;
    });
}

// Clears the handler so that later dialogs no longer reach this destroyed object.
FileDialogScript::~FileDialogScript() { SetFileDialogHandler({}); }

void FileDialogScript::answer(std::initializer_list<QString> paths)
{
    answers_.insert(answers_.end(), paths.begin(), paths.end());
}

}  // namespace ms::test
