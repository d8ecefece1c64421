#include "program/ui/frm_splash.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

#include "program/run/run_window.h"
#include "program/ui/message_box.h"
#include "program/ui/product_art.h"
#include "program/ui/sys_info.h"
#include "program/ui/window_placement.h"

namespace orvenda::ui {
namespace {

constexpr int kWidthTwips = 4845;
constexpr int kHeightTwips = 5160;

constexpr int kVersionMajor = ORVENDA_VERSION_MAJOR;
constexpr int kVersionMinor = ORVENDA_VERSION_MINOR;
constexpr int kVersionRevision = ORVENDA_VERSION_REVISION;

QFont TitleFont(qreal pointSize, bool bold) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QLabel* CentredLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    return label;
}

}  // namespace

frmSplash::frmSplash(platform::system::Registry& registry, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      Frame1(new QFrame(this)),
      Picture1(new QLabel(Frame1)),
      lblProdName(CentredLabel(QStringLiteral("Product Name"), TitleFont(15.75, true), Frame1)),
      lblProdVer(CentredLabel(QStringLiteral("Version"), TitleFont(12, false), Frame1)),
      cmdSysInfo(new QPushButton(QStringLiteral("&System Info..."), this)),
      cmdOK(new QPushButton(QStringLiteral("OK"), this)),
      registry_(registry) {
    setObjectName(QStringLiteral("frmSplash"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Picture1->setObjectName(QStringLiteral("Picture1"));
    lblProdName->setObjectName(QStringLiteral("lblProdName"));
    lblProdVer->setObjectName(QStringLiteral("lblProdVer"));
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    setWindowIcon(ProductIcon());

    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Sunken);
    Picture1->setPixmap(QPixmap::fromImage(ProductPicture()));
    Picture1->setAlignment(Qt::AlignCenter);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->setContentsMargins(4, 4, 4, 8);
    frameLayout->addWidget(Picture1);
    frameLayout->addStretch();
    frameLayout->addWidget(lblProdName);
    frameLayout->addWidget(lblProdVer);
    frameLayout->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSysInfo);
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);

    // OK is the default button, and Esc closes the box as QDialog's reject: both as OK.
    cmdOK->setDefault(true);
    setTabOrder(cmdOK, cmdSysInfo);
    cmdOK->setFocus();
    connect(cmdOK, &QPushButton::clicked, this, &frmSplash::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmSplash::cmdSysInfo_Click);

    FixClientSize(*this, kWidthTwips, kHeightTwips);
    CenterOnScreen(*this);
}

void frmSplash::FormSetup() {
    setWindowTitle(QStringLiteral("About ") + kAppTitle);
    lblProdName->setText(kAppTitle);
    lblProdVer->setText(QStringLiteral("Version %1.%2.%3")
                            .arg(kVersionMajor)
                            .arg(kVersionMinor)
                            .arg(kVersionRevision));
}

void frmSplash::cmdOK_Click() { accept(); }

void frmSplash::cmdSysInfo_Click() { StartSysInfo(); }

void frmSplash::StartSysInfo() {
    if (StartSysInfoProgram(registry_)) return;
    ShowPlainMessageBox(this, QStringLiteral("System Information Is Unavailable At This Time"),
                        kAppTitle);
}

}  // namespace orvenda::ui
