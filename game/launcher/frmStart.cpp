/*
 * Puts the start dialog on screen over a StartModel that holds its state and handlers. The
 * constructor builds the widgets, routes each control's signal into a model field or handler, and
 * fills the model's callbacks for events, the game window, setup dialogs, closing and busy
 * changes. refresh copies the model into the widgets, and takeControls copies them back before a
 * handler runs. Closing goes through the model, and the busy flag gates both closing and the wait
 * cursor.
 */
#include "frmStart.h"

#include "Ansi.h"
#include "FrmJoystickSetup.h"
#include "Http.h"
#include "KeyCodes.h"
#include "ModalBox.h"
#include "QFTModuleDesktop.h"
#include "frmInternetConfig.h"
#include "frmPrefTest.h"
#include "frmReadMe.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmStart::frmStart(const std::string& commandLine, QWidget* parent)
    : QDialog(parent), model_(commandLine) {
    Picture1 = new QLabel(this);
    Picture1->setAlignment(Qt::AlignCenter);
    // The title picture: the game's name drawn large.
    Picture1->setText(QStringLiteral("VANTORIX"));
    QFont titleFont = Picture1->font();
    titleFont.setPointSize(28);
    titleFont.setBold(true);
    Picture1->setFont(titleFont);
    Picture1->setStyleSheet(QStringLiteral("background: black; color: #40c0ff; padding: 8px;"));

    Frame3 = new QGroupBox(QStringLiteral("Level file"), this);
    Combo1 = new QComboBox(Frame3);
    (new QVBoxLayout(Frame3))->addWidget(Combo1);

    // Slot 0 is empty so Command[i] and the captions share the model's 1-based numbering; every
    // loop starts at 1 and never reads it.
    const char* const captions[10] = {nullptr,
                                      "Play in &Full Screen",
                                      "Play in &Window",
                                      "&Quit",
                                      "Display Setup...",
                                      "Joystick setup...",
                                      "Performance test...",
                                      "ReadMe...",
                                      "Check product update online...",
                                      "Internet Mode setup..."};
    for (int i = 1; i <= 9; ++i) {
        Command[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        Command[i]->setAutoDefault(false);
    }

    Frame2 = new QGroupBox(QStringLiteral("PLAY"), this);
    auto* playLayout = new QVBoxLayout(Frame2);
    for (int i = 1; i <= 3; ++i) {
        playLayout->addWidget(Command[i]);
    }

    Frame1 = new QGroupBox(QStringLiteral("GAME OPTIONS"), this);
    Check2 = new QCheckBox(QStringLiteral("Frame-Skip (for slow pc's only)"), Frame1);
    Check1 = new QCheckBox(QStringLiteral("Skip Amiga-look-a-like Screen (just for fun!)"), Frame1);
    auto* optionLayout = new QVBoxLayout(Frame1);
    optionLayout->addWidget(Check2);
    optionLayout->addWidget(Check1);

    auto* tools = new QGridLayout;
    for (int i = 4; i <= 9; ++i) {
        // Two buttons per row: i of 4 and 5 go to row 0, columns 0 and 1, and i of 9 goes to row
        // 2, column 1.
        tools->addWidget(Command[i], (i - 4) / 2, (i - 4) % 2);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Picture1);
    layout->addWidget(Frame3);
    auto* middle = new QHBoxLayout;
    middle->addWidget(Frame2);
    middle->addWidget(Frame1, 1);
    layout->addLayout(middle);
    layout->addLayout(tools);

    connect(Combo1, &QComboBox::currentIndexChanged, this,
            [this](int index) { model_.Combo1Index = index; });
    connect(Check1, &QCheckBox::clicked, this, [this] {
        model_.Check1 = Check1->isChecked() ? 1 : 0;
        model_.Check1_Click();
    });
    connect(Check2, &QCheckBox::clicked, this,
            [this] { model_.Check2 = Check2->isChecked() ? 1 : 0; });
    // Same 1-based table as the captions. Each button runs takeControls first, so its handler
    // reads the combo and both checkboxes as they are on screen.
    void (StartModel::*handlers[10])() = {
        nullptr,
        &StartModel::Command1_Click,
        &StartModel::Command2_Click,
        &StartModel::Command3_Click,
        &StartModel::Command4_Click,
        &StartModel::Command5_Click,
        &StartModel::Command6_Click,
        &StartModel::Command7_Click,
        &StartModel::Command8_Click,
        &StartModel::Command9_Click,
    };
    for (int i = 1; i <= 9; ++i) {
        const auto handler = handlers[i];
        connect(Command[i], &QPushButton::clicked, this, [this, handler] {
            takeControls();
            (model_.*handler)();
        });
    }

    model_.pumpEvents = [] { QCoreApplication::processEvents(); };
    model_.showGame = [this] {
        if (showGame) {
            showGame();
        }
    };
    // unloadAsked_ is true only for the length of close(), which lets closeEvent accept even while
    // busy or playing; any other close is still checked.
    model_.unload = [this] {
        unloadAsked_ = true;
        close();
        unloadAsked_ = false;
    };
    model_.showJoystickSetup = [this] {
        FrmJoystickSetup dialog(this);
        execBox(dialog);
    };
    model_.showPerfTest = [this] {
        frmPrefTest dialog(this);
        execBox(dialog);
    };
    model_.showReadMe = [this] {
        frmReadMe dialog(this);
        execBox(dialog);
    };
    model_.showInternetConfig = [this] { showInternetConfig(this); };
    // A ShellRun result above 32 counts as the address opened.
    model_.openAddress = [this](const std::string& url) {
        return ShellRun(url, "", this, "") > 32;
    };
    model_.busyChanged = [this] { busyChanged(); };
}

// Qt keeps override cursors on a stack, so a dialog destroyed while busy would otherwise leave the
// wait cursor set.
frmStart::~frmStart() {
    if (busy_) {
        QApplication::restoreOverrideCursor();
    }
}

void frmStart::endSession() {
    // Waiting transfers are cancelled first so the session's end does not wait on an update check.
    // During play or after an unload the dialog is left alone.
    http::cancelWaitingTransfers();
    if (model_.Playing() || unloaded_) {
        return;
    }
    unloadAsked_ = true;
    close();
    unloadAsked_ = false;
}

void frmStart::load() {
    model_.Form_Load();
    refresh();
}

void frmStart::refresh() {
    setWindowTitle(QString::fromStdString(model_.Caption));
    {
        // Blocked so clearing and refilling the combo, which moves its index through -1, does not
        // write that index into model_.Combo1Index.
        const QSignalBlocker block(Combo1);
        Combo1->clear();
        for (const auto& item : model_.Combo1) {
            Combo1->addItem(ansi::toQString(item));
        }
        Combo1->setCurrentIndex(model_.Combo1Index);
    }
    Combo1->setEnabled(model_.Combo1Enabled);
    Check1->setChecked(model_.Check1 == 1);
    Check1->setVisible(model_.Check1Visible);
    Check2->setChecked(model_.Check2 == 1);
    Command[5]->setEnabled(model_.Command5Enabled);
    // Any DefaultButton other than 1 puts focus on Command2, even a value that makes neither
    // button the default.
    Command[1]->setDefault(model_.DefaultButton == 1);
    Command[2]->setDefault(model_.DefaultButton == 2);
    (model_.DefaultButton == 1 ? Command[1] : Command[2])->setFocus();
}

void frmStart::takeControls() {
    model_.Combo1Index = Combo1->currentIndex();
    model_.Check1 = Check1->isChecked() ? 1 : 0;
    model_.Check2 = Check2->isChecked() ? 1 : 0;
}

void frmStart::busyChanged() {
    // Disabled during the update check (with the busy pointer) and while Play loads the game.
    const bool busy = !model_.Enabled;
    // The dialog stays disabled during play even once the model is no longer busy.
    setEnabled(!busy && !model_.Playing());
    // busy_ holds the last state, so the cursor is pushed once when busy begins and popped once
    // when it ends; repeated calls in the same state change nothing.
    if (busy && !busy_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (!busy && busy_) {
        QApplication::restoreOverrideCursor();
    }
    busy_ = busy;
}

void frmStart::closeEvent(QCloseEvent* e) {
    // The update check runs with the dialog disabled; it ends before the dialog may go.
    // While the game window loads only Play itself closes the dialog.
    if ((busy_ || model_.Playing()) && !unloadAsked_) {
        e->ignore();
        return;
    }
    // unloaded_ makes Form_Unload run once however many close events arrive; the widgets are read
    // into the model first so it keeps their last values.
    if (!unloaded_) {
        unloaded_ = true;
        takeControls();
        model_.Form_Unload();
    }
    e->accept();
}

void frmStart::keyPressEvent(QKeyEvent* e) {
    // Escape goes to the model's key handler with no shift state, instead of QDialog's handling,
    // which would call reject.
    if (e->key() == Qt::Key_Escape) {
        takeControls();
        model_.Form_KeyDown(vk::Escape, 0);
        return;
    }
    QDialog::keyPressEvent(e);
}

// Escape and the window's close box close the dialog as Quit does.
void frmStart::reject() {
    // While busy this does nothing; otherwise Quit's handler decides, and QDialog::reject is never
    // called, so the dialog closes only through the model.
    if (!busy_) {
        model_.Command3_Click();
    }
}
