/*
 * Polls the application for its active modal window and feeds each newly found one the next queued
 * answer. The code under test is blocked while such a window is open, so answers are queued
 * beforehand and the timer works from the window's own event loop. Tick records a window,
 * remembers it in answered_ and posts the answer; later ticks only count how long that window
 * stays open. Failures close the window as well, so that the blocked code can return.
 */
#include "tests/ui/modal_answerer.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>

namespace orvenda::ui::testing {
namespace {

constexpr int kTickMilliseconds = 10;
// How long an answered window may stay open before the answer counts as wrong: 5 s.
constexpr int kTicksAnAnswerMayTake = 500;

SeenModal Describe(QWidget& modal) {
    SeenModal seen{QString::fromLatin1(modal.metaObject()->className()),
                   modal.windowTitle(),
                   {},
                   QMessageBox::NoIcon,
                   {}};
    // Windows of another class keep the empty text, NoIcon and no buttons set above.
    if (const auto* box = qobject_cast<QMessageBox*>(&modal)) {
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
    }
    return seen;
}

void Close(QWidget& modal) {
    // reject() ends a message box even when it has no escape button, a case in which Qt ignores a
    // close event.
    if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
        dialog->reject();
    } else {
        modal.close();
    }
}

}  // namespace

ModalAnswerer::ModalAnswerer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start(kTickMilliseconds);
}

ModalAnswerer::~ModalAnswerer() {
    EXPECT_TRUE(answers_.empty()) << answers_.size() << " modal answer(s) were never needed";
}

void ModalAnswerer::Press(QMessageBox::StandardButton button) {
    Then([button](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        // A window of the wrong kind and a box without this button both end up as null, so one
        // failure path covers them.
        QAbstractButton* pressed = box == nullptr ? nullptr : box->button(button);
        if (pressed == nullptr) {
            ADD_FAILURE() << "expected a message box with the button " << button << ", got a "
                          << modal.metaObject()->className();
            Close(modal);
            return;
        }
        QTest::mouseClick(pressed, Qt::LeftButton);
    });
}

void ModalAnswerer::Then(Answer answer) { answers_.push_back(std::move(answer)); }

std::vector<QString> ModalAnswerer::texts() const {
    std::vector<QString> texts;
    for (const SeenModal& modal : seen_) texts.push_back(modal.text);
    return texts;
}

void ModalAnswerer::Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    // answered_ is a QPointer and turns null when its window is destroyed, so a later window at
    // the same address still counts as new.
    if (modal == answered_) {
        if (++ticksOpenAfterAnswer_ < kTicksAnAnswerMayTake) return;
        ADD_FAILURE() << "the answer left '" << modal->windowTitle().toStdString() << "' open";
        Close(*modal);
        return;
    }
    answered_ = modal;
    ticksOpenAfterAnswer_ = 0;
    seen_.push_back(Describe(*modal));
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected modal window " << seen_.back().className.toStdString() << " '"
                      << seen_.back().title.toStdString()
                      << "': " << seen_.back().text.toStdString();
        Close(*modal);
        return;
    }
    // Answered from the modal window's own event loop rather than from this timer, which Qt
    // does not fire again while it runs: an answer that opens another modal window (System
    // Info's message) must leave the timer free to answer that one too.
    QTimer::singleShot(0, modal, [answer = std::move(answers_.front()), modal] { answer(*modal); });
    // The front entry was moved from above and is dropped before its answer runs, so a window
    // opened by that answer gets the next one.
    answers_.pop_front();
}

void ClickButton(QWidget& dialog, const char* buttonName) {
    auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(buttonName));
    if (button == nullptr) {
        ADD_FAILURE() << dialog.metaObject()->className() << " has no button " << buttonName;
        Close(dialog);
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace orvenda::ui::testing
