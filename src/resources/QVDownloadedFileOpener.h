#pragma once

#include <QUrl>

namespace platform::ui {
class ViewController;
}

// Opens a downloaded file (a file address) with the desktop's opener for its kind, when it is a kind the
// app opens (QVResourceFileType::mayOpen). When it is not, or nothing on the machine opens it, the
// screen says so in an alert instead of leaving the tap without an answer.
namespace QVDownloadedFileOpener {

inline constexpr const char *kCannotOpenText = "设备不支持打开此文件";

// Returns whether the file was handed to an opener.
bool openFile(platform::ui::ViewController *screen, const QUrl &address);

} // namespace QVDownloadedFileOpener
