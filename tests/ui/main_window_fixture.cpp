/*
 * Shows and activates the window with an open-file callback that records each request and hands
 * out the queued answers, failing the test on a request without an answer and on an answer left
 * over.
 */
#include "tests/ui/main_window_fixture.h"

#include <QTest>

#include "program/run/run_state.h"

namespace orvenda::ui::testing {

void ClickOption(QAbstractButton* option) {
    // Half the height serves for both coordinates: a box 20 high is clicked at (10, 10), whatever
    // its width.
    const int middle = option->height() / 2;
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(middle, middle));
}

MainWindowTest::MainWindowTest()
    : window(
          [this](QWidget*, const QString& title, const QString& filter, const QString& startFile) {
              openFileRequests.push_back({title, filter, startFile});
              if (openFileAnswers.empty()) {
                  ADD_FAILURE() << "unexpected open-file dialog";
                  return QString();
              }
              QString answer = openFileAnswers.front();
              openFileAnswers.pop_front();
              return answer;
          }) {
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

MainWindowTest::~MainWindowTest() {
    EXPECT_TRUE(openFileAnswers.empty()) << "an open-file answer was never needed";
    // Globals outlive the window, so a value left set would reach the next test.
    gbCancel = false;
    gbViewLog = false;
}

}  // namespace orvenda::ui::testing
