/*
 * Shows the program's message and input boxes with Qt. A message box's style bits choose its icon,
 * its buttons (each paired with the result code it answers), and its default button; the box
 * stands on boxOwner() and runs through execBox, and the standard button it returns is matched
 * back to its result code. Once boxes have ended, a message goes to stderr instead and the answer
 * is the one Escape would give.
 */
#include "QtDialogs.h"

#include "Ansi.h"
#include "ModalBox.h"

#include <QInputDialog>
#include <QMessageBox>
#include <cstdio>

namespace {

QMessageBox::Icon iconFor(int style) {
    // Only the bits under 0x70 pick the icon; a value there that matches none of the four cases
    // shows no icon.
    switch (style & 0x70) {
    case mb::Critical:
        return QMessageBox::Critical;
    case mb::Question:
        return QMessageBox::Question;
    case mb::Exclamation:
        return QMessageBox::Warning;
    case mb::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int result;
};

QMessageBox::StandardButton standardButton(int result) {
    switch (result) {
    case mb::Cancel:
        return QMessageBox::Cancel;
    case mb::Abort:
        return QMessageBox::Abort;
    case mb::Retry:
        return QMessageBox::Retry;
    case mb::Ignore:
        return QMessageBox::Ignore;
    case mb::Yes:
        return QMessageBox::Yes;
    case mb::No:
        return QMessageBox::No;
    default:
        // Any other result, OK included, becomes an OK button.
        return QMessageBox::Ok;
    }
}

std::vector<ButtonSpec> buttonsFor(int style) {
    std::vector<ButtonSpec> specs;
    for (const int result : mb::buttons(style)) {
        specs.push_back({standardButton(result), result});
    }
    return specs;
}

int defaultIndex(int style) {
    // Tested before DefaultButton2, so with both bits set the third button is the default.
    if (style & mb::DefaultButton3) {
        return 2;
    }
    if (style & mb::DefaultButton2) {
        return 1;
    }
    return 0;
}

// Closed with Escape or the frame: the cancel button where there is one, else No.
int escapeAnswer(const std::vector<ButtonSpec>& specs) {
    // Cancel is looked for before No across all buttons; with neither, the first button's result
    // answers.
    for (const int escape : {mb::Cancel, mb::No}) {
        for (const auto& s : specs) {
            if (s.result == escape) {
                return s.result;
            }
        }
    }
    return specs.front().result;
}

class QtDialogs : public DialogService {
public:
    int messageBox(const std::string& prompt, int style, const std::string& t) override {
        if (boxesEnded()) {
            // Nobody is there to read it, but the message is not lost.
            std::fprintf(stderr, "%s: %s\n", t.c_str(), prompt.c_str());
            return escapeAnswer(buttonsFor(style));
        }
        CentredBox<QMessageBox> box(iconFor(style), ansi::toQString(t), ansi::toQString(prompt),
                                    QMessageBox::NoButton, boxOwner());
        // The prompt is shown as written, never read as rich text.
        box.setTextFormat(Qt::PlainText);
        const auto specs = buttonsFor(style);
        for (const auto& s : specs) {
            box.addButton(s.button);
        }
        const int def = defaultIndex(style);
        // A style may name a default past its last button; Qt then picks the default itself.
        if (def < static_cast<int>(specs.size())) {
            box.setDefaultButton(specs[static_cast<std::size_t>(def)].button);
        }
        const auto pressed = static_cast<QMessageBox::StandardButton>(execBox(box));
        for (const auto& s : specs) {
            if (s.button == pressed) {
                return s.result;
            }
        }
        // Reached when the returned value matches no added button, as when the box was ended
        // without showing.
        return escapeAnswer(specs);
    }

    std::string inputBox(const std::string& prompt, const std::string& t,
                         const std::string& defaultText) override {
        CentredBox<QInputDialog> dlg(boxOwner());
        dlg.setWindowTitle(ansi::toQString(t));
        dlg.setLabelText(ansi::toQString(prompt));
        dlg.setTextValue(ansi::toQString(defaultText));
        // Cancelling or closing the box gives the same empty string as confirming an empty field.
        if (execBox(dlg) != QDialog::Accepted) {
            return "";
        }
        return ansi::fromQString(dlg.textValue());
    }
};

} // namespace

DialogService& qtDialogs() {
    // One instance for the whole program, made on the first call.
    static QtDialogs qt;
    return qt;
}
