/*
 * Converts text by two separate routes: the process's code page for text, and QFile's own encoding
 * for file names.
 */
#include "program/ui/narrow_text.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/system/text_conversion.h"

namespace orvenda::ui {
namespace {

// The code page's name as Qt knows it; UTF-8 where Qt does not know it.
const char* CodePageName() {
    // Worked out once, at the first call; being static, the string keeps the returned pointer
    // valid.
    static const std::string name = [] {
        std::string codePage = platform::system::ProcessCodePage();
        return QStringDecoder(codePage.c_str()).isValid() ? codePage : std::string("UTF-8");
    }();
    return name.c_str();
}

}  // namespace

std::string ToNarrow(const QString& text) {
    QStringEncoder encoder(CodePageName());
    const QByteArray bytes = encoder.encode(text);
    return bytes.toStdString();
}

QString DisplayText(std::string_view narrow) {
    QStringDecoder decoder(CodePageName());
    QString text =
        decoder.decode(QByteArrayView(narrow.data(), static_cast<qsizetype>(narrow.size())));
    // Only the pair is replaced: a CR or LF on its own stays as it is.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string ToFileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FileNameText(const std::string& fileName) {
    return QFile::decodeName(QByteArray::fromStdString(fileName));
}

}  // namespace orvenda::ui
