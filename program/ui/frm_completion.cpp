#include "program/ui/frm_completion.h"

#include <QHBoxLayout>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "program/run/run_state.h"
#include "program/ui/window_placement.h"

namespace orvenda::ui {
namespace {

constexpr int kWidthTwips = 3960;
constexpr int kHeightTwips = 1350;
// The text area as designed; a longer message makes the dialog taller, up to a limit past
// which the text scrolls.
constexpr int kMessageHeightTwips = 615;
constexpr int kMessageMaxHeightTwips = 6000;

}  // namespace

frmCompletion::frmCompletion(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      txtMessage(new QTextEdit(this)),
      cmdOK(new QPushButton(QStringLiteral("OK"), this)),
      cmdViewLog(new QPushButton(QStringLiteral("&View Log"), this)) {
    setObjectName(QStringLiteral("frmCompletion"));
    setWindowTitle(QStringLiteral("Orvenda Report"));
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdViewLog->setObjectName(QStringLiteral("cmdViewLog"));

    // Selectable and copyable, but neither editable nor a tab stop, and drawn like the dialog.
    txtMessage->setReadOnly(true);
    txtMessage->setFrameShape(QFrame::NoFrame);
    txtMessage->setFocusPolicy(Qt::ClickFocus);
    txtMessage->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtMessage->viewport()->setBackgroundRole(QPalette::Window);
    txtMessage->viewport()->setAutoFillBackground(false);
    txtMessage->document()->setDocumentMargin(0);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdViewLog);
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtMessage);
    layout->addLayout(buttons);

    // OK first: it has the focus when the dialog opens, so Enter closes it. No button is the
    // default; Enter presses the one with the focus.
    setTabOrder(cmdOK, cmdViewLog);
    cmdOK->setFocus();
    connect(cmdOK, &QPushButton::clicked, this, &frmCompletion::cmdOK_Click);
    connect(cmdViewLog, &QPushButton::clicked, this, &frmCompletion::cmdViewLog_Click);

    FixClientSize(*this, kWidthTwips, kHeightTwips);
    CenterOnScreen(*this);
    Form_Load();
}

void frmCompletion::SetMessage(const QString& message) {
    txtMessage->setPlainText(message);
    layout()->activate();  // so that the text area has its width before the dialog is shown
    QTextDocument& document = *txtMessage->document();
    document.setTextWidth(txtMessage->viewport()->width());
    const int designed = PixelsFromTwips(kMessageHeightTwips);
    const int needed = static_cast<int>(document.size().height() + 0.5);
    const int height = std::clamp(needed, designed, PixelsFromTwips(kMessageMaxHeightTwips));
    setFixedHeight(PixelsFromTwips(kHeightTwips) + height - designed);
    txtMessage->setFixedHeight(height);
    CenterOnScreen(*this);
}

// Esc closes the dialog like OK, through QDialog's own reject: the log is not opened.
void frmCompletion::Form_Load() { gbViewLog = false; }

void frmCompletion::cmdOK_Click() { accept(); }

void frmCompletion::cmdViewLog_Click() {
    gbViewLog = true;
    accept();
}

}  // namespace orvenda::ui
