// Takes the screenshots that the README and the operator's manual show, of the windows as this
// build draws them, while loading the example files they name.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTest>
#include <array>

#include "platform/system/sleep.h"
#include "program/ui/frm_completion.h"
#include "program/ui/frm_splash.h"
#include "tests/ui/fake_registry.h"
#include "tests/ui/main_window_fixture.h"

namespace orvenda::ui::testing {
namespace {

void Save(QWidget& widget, const char* name) {
    const QString folder = QStringLiteral(ORVENDA_SCREENSHOT_FOLDER);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

QString Example(const char* name) {
    return QStringLiteral(ORVENDA_EXAMPLES_FOLDER "/") + QLatin1String(name);
}

// What the pictures show instead of this machine: its name, and the folder the examples are
// loaded from.
constexpr const char* kOperatorsComputer = "pc1";
constexpr const char* kOperatorsFolder = "/home/operator/";

// Saves the window as it would be on an operator's computer, then puts back what the run reads.
// The password rule must not see the swap.
void SaveMainWindow(frmOrvenda& window, const char* name) {
    const std::array<QLineEdit*, 4> boxes{window.txtName, window.txtGroups, window.txtUsers,
                                          window.txtRelationships};
    std::array<QString, 4> texts;
    for (std::size_t row = 0; row < boxes.size(); ++row) {
        const QSignalBlocker quiet(boxes[row]);
        texts[row] = boxes[row]->text();
        boxes[row]->setText(row == 0 ? QString::fromLatin1(kOperatorsComputer)
                                     : QString::fromLatin1(kOperatorsFolder) +
                                           QFileInfo(texts[row]).fileName());
    }
    Save(window, name);
    for (std::size_t row = 0; row < boxes.size(); ++row) {
        const QSignalBlocker quiet(boxes[row]);
        boxes[row]->setText(texts[row]);
    }
}

class ScreenshotTest : public MainWindowTest {
  protected:
    ~ScreenshotTest() override { platform::system::SetSleeperForTesting({}); }
};

TEST_F(ScreenshotTest, TheWindowsOfAnExampleRun) {
    window.txtGroups->setText(Example("groups.txt"));
    window.txtUsers->setText(Example("users.txt"));
    window.txtRelationships->setText(Example("relationships.txt"));
    SaveMainWindow(window, "main-window.png");

    // The pause at the start of the user file; the load's next step takes the picture, with
    // the first user loaded.
    int pauses = 0;
    bool loadingTaken = false;
    platform::system::SetSleeperForTesting([&](uint32_t) {
        if (++pauses != 2) return;
        QTimer::singleShot(0, &window, [&] {
            SaveMainWindow(window, "main-window-loading.png");
            loadingTaken = true;
        });
    });
    QString outcome;
    modals.Press(QMessageBox::Ok);
    modals.Then([&](QWidget& modal) {
        outcome = static_cast<frmCompletion&>(modal).txtMessage->toPlainText();
        Save(modal, "completion.png");
        ClickButton(modal, "cmdOK");
    });
    QTest::mouseClick(window.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(loadingTaken);
    EXPECT_EQ(outcome, "Data load completed successfully.");

    FakeRegistry registry;
    frmSplash about(registry, &window);
    about.FormSetup();
    about.show();
    Save(about, "about.png");
}

}  // namespace
}  // namespace orvenda::ui::testing
