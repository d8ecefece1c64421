#pragma once

// Text between the widgets (Unicode) and the run engine (narrow text in the process's code
// page), and file names, which the file system takes as they are whatever the code page.

#include <QString>
#include <string>
#include <string_view>

namespace orvenda::ui {

std::string ToNarrow(const QString& text);

// Narrow text for display: decoded from the code page, with its CR LF line breaks as Qt's.
QString DisplayText(std::string_view narrow);

std::string ToFileName(const QString& path);
// A file name from the engine as Qt takes it, the reverse of ToFileName.
QString FileNameText(const std::string& fileName);

}  // namespace orvenda::ui
