// A menu of the menu bar whose letters a keyboard user can rely on where items share one.
#pragma once

#include <QMenu>

#include <string>
#include <vector>

namespace platform {

// A menu or item text of the program as Qt's: '&' marks the letter, "&&" stands for an '&' itself.
// An '&' before a blank or at the end is a plain ampersand ("&Write & Resample"); Qt would take
// it for a mnemonic mark, hide it and underline the blank, so it is doubled.
QString menuText(const std::string& text);

// Qt's menu moves a letter on from the highlighted item, and a menu opened from the keyboard
// starts with its first item highlighted: a letter that item shares with later ones went to the
// second of them ("Greener plains" for G, where "Global change" comes first) and Enter ran it.
// Here, in a menu just opened, a letter that several items share highlights the first of them
// in menu order; each further press moves to the next, Enter runs the highlighted one, and a
// letter only one item has runs it at once, as before.
class LetterMenu : public QMenu {
public:
    LetterMenu(const QString& title, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The enabled items whose mnemonic is `letter`, in menu order.
    std::vector<QAction*> itemsWithLetter(QChar letter) const;

    bool justOpened_ = false;   // no key pressed and no item pointed at since the menu opened
};

}  // namespace platform
