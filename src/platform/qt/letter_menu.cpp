/*
 * Converts the program's item texts to Qt mnemonic text. LetterMenu also changes how the first
 * letter typed after opening is handled. showEvent sets justOpened_. The first key that is not a
 * modifier clears it, and so does a mouse move that changes the highlighted item. While it is set,
 * a letter shared by several enabled items highlights the first of them rather than letting Qt
 * move on from the highlighted item.
 */
#include "platform/qt/letter_menu.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <utility>

namespace platform {

namespace {

// Letters typed as Qt's menu takes them: alone, with Shift or with Alt.
bool menuLetter(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Ctrl, Meta or combined modifiers are left to Qt. The text must be a single character.
    return event.text().size() == 1 &&
           (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier || modifiers == Qt::AltModifier);
}

}  // namespace

QString menuText(const std::string& text) {
    QString out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escaped "&&" is copied whole so that its second '&' is not read as a mark.
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
            out += "&&";
            ++i;
        } else if (text[i] == '&' && (i + 1 == text.size() || text[i + 1] == ' ')) {
            // "Write & Resample" becomes "Write && Resample", and a trailing "&" becomes "&&".
            out += "&&";
        } else {
            // Each byte is taken as a Latin-1 code; the cast keeps bytes above 127 from turning
            // negative.
            out += QChar(static_cast<unsigned char>(text[i]));
        }
    }
    return out;
}

LetterMenu::LetterMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}

std::vector<QAction*> LetterMenu::itemsWithLetter(QChar letter) const {
    std::vector<QAction*> items;
    // The letter is compared in upper case against the mnemonic key.
    const int key = letter.toUpper().unicode();
    for (QAction* action : actions()) {
        if (!action->isEnabled() || action->isSeparator()) continue;
        const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
        if (!mnemonic.isEmpty() && mnemonic[0].key() == key) items.push_back(action);
    }
    return items;
}

void LetterMenu::showEvent(QShowEvent* event) {
    justOpened_ = true;
    QMenu::showEvent(event);
}

void LetterMenu::keyPressEvent(QKeyEvent* event) {
    // A modifier alone (the Shift of a capital letter) moves nothing: the letter is still to come.
    switch (event->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
            QMenu::keyPressEvent(event);
            return;
        default:
            break;
    }
    // exchange clears the flag on the first key that is not a modifier, so only that key is
    // handled here. Later presses go to Qt, which moves to the next item sharing the letter. A
    // letter with a single item also goes to Qt, which runs that item.
    if (std::exchange(justOpened_, false) && menuLetter(*event)) {
        const auto items = itemsWithLetter(event->text().at(0));
        if (items.size() > 1) {
            setActiveAction(items.front());
            return;
        }
    }
    QMenu::keyPressEvent(event);
}

void LetterMenu::mouseMoveEvent(QMouseEvent* event) {
    QAction* before = activeAction();
    QMenu::mouseMoveEvent(event);
    // Only a move that changes the highlighted item ends the just-opened state.
    if (activeAction() != before) justOpened_ = false;
}

}  // namespace platform
