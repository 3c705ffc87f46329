// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/notesabout.h"

#include "app/inifile.h"
#include "app/settings.h"
#include "core/accessibility.h"
#include "editor/editorversion.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// The resources of a static library are registered by hand.
static void initNotesResource() { Q_INIT_RESOURCE(notes); }

namespace {
const QString notesSection = QStringLiteral("Notes");

// The icon theme is asked first; the picture built into the program is the fallback. Its resource
// has to be registered before the ":/notes/" path is looked up.
QPixmap applicationPicture()
{
    initNotesResource();
    QIcon icon = QIcon::fromTheme(QStringLiteral("io.github.tabquill.Tabquill"),
                                  QIcon(QStringLiteral(":/notes/tabquill.png")));
    return icon.pixmap(50, 50);
}
}

// An untranslated tr() gives back "notes.txt", so the plain notes need no catalogue entry. A
// catalogue that names a file not in the resources falls back to the same notes, and a file that
// can't be opened gives an empty text.
QString NotesText()
{
    initNotesResource();
    // The catalogue of the user's language names the notes written in it.
    QFile file(QStringLiteral(":/notes/") + TNotesFrm::tr("notes.txt", "the resource of the notes in this language"));
    if (!file.exists())
        file.setFileName(QStringLiteral(":/notes/notes.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString AboutVersionText()
{
    // The call with several arguments fills all places in one pass, so a "%2" inside a value is
    // not replaced again. qVersion() is the Qt the program runs with, which can differ from the
    // one it was built with.
    return TAboutFrm::tr("Ver %1   (for Linux, Qt %2, QScintilla %3)")
        .arg(QStringLiteral(TABQUILL_VERSION), QString::fromLatin1(qVersion()), EditorComponentVersion());
}

QString AboutLicenceText()
{
    return TAboutFrm::tr("Free software under the GNU General Public License, version 3 or later\n"
                         "(GPL-3.0-or-later), without any warranty.");
}

// --- TNotesFrm -------------------------------------------------------------

TNotesFrm::TNotesFrm(IniFile& ini, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      notesText(new QPlainTextEdit(this)), ini_(ini)
{
    setObjectName(QStringLiteral("Notesfrm"));
    setWindowTitle(tr("Notes"));
    // A window of its own to a screen reader, named by its title.
    accessibility::setRoleOf("TNotesFrm", QAccessible::Window);
    notesText->setObjectName(QStringLiteral("Memo1"));
    notesText->setAccessibleName(tr("Tabquill notes"));
    notesText->setReadOnly(true);
    notesText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notesText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    notesText->setPlainText(NotesText());
    // The text has the focus while the window is in use and gets each key first. The filter lets
    // keyPressEvent see the key before the text does.
    notesText->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(notesText);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    // With 1920 by 1040 pixels available the values are 1420, 100, 400 and 840; without a screen
    // they are 524, 100, 400 and 568.
    const PositionDefaults defaults{size.width() - 500, 100, 400, size.height() - 200};
    try {
        RestoreWindowPosition(*this, ini_, notesSection, defaults);
    } catch (const SettingsWriteError&) {
        // The position is only a convenience.
    }
}

// Serves the first showing and later ones alike: a window already open behind others is not
// changed by show(), so raise() and activateWindow() bring it forward.
void TNotesFrm::showNotes()
{
    show();
    KeepOnScreen(*this);
    raise();
    activateWindow();
}

// The return value decides who gets the key. An accepted key is used up here; an ignored one gives
// false and goes on to the text, so that arrows and Page Down still scroll.
bool TNotesFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == notesText && event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return event->isAccepted();
    }
    return QWidget::eventFilter(watched, event);
}

void TNotesFrm::keyPressEvent(QKeyEvent* event)
{
    // Esc only hides; Alt combinations are not the window's to take.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // hide() sends no close event, so Esc leaves without storing the position in closeEvent.
        hide();
        event->accept();
        return;
    }
    if (event->modifiers() == Qt::AltModifier) {
        // Accepted, so eventFilter returns true and the text does not see the key. The test is for
        // Alt alone: Ctrl+Alt with a key goes on to the text.
        event->accept();
        return;
    }
    // A key event starts out accepted. Without this call eventFilter would use up every key and
    // the text could not be scrolled or copied from the keyboard.
    event->ignore();
}

// Stores the place while the window still has its geometry; a failed write does not keep the
// window from closing.
void TNotesFrm::closeEvent(QCloseEvent* event)
{
    try {
        SaveWindowPosition(*this, ini_, notesSection);
    } catch (const SettingsWriteError&) {
        // Not kept: the next start uses the old place.
    }
    QWidget::closeEvent(event);
}

// --- TAboutFrm -------------------------------------------------------------

TAboutFrm::TAboutFrm(QWidget* parent)
    : QDialog(parent), iconLabel(new QLabel(this)), titleLabel(new QLabel(this)), versionLabel(new QLabel(this)),
      okButton(new QPushButton(tr("Enjoy!"), this))
{
    setObjectName(QStringLiteral("AboutFrm"));
    setWindowTitle(tr("About"));
    iconLabel->setObjectName(QStringLiteral("Icon"));
    titleLabel->setObjectName(QStringLiteral("Title"));
    versionLabel->setObjectName(QStringLiteral("Version"));
    okButton->setObjectName(QStringLiteral("OKbtn"));

    iconLabel->setGeometry(8, 8, 50, 50);
    iconLabel->setPixmap(applicationPicture());
    // The size is in pixels because the labels around it stand at fixed pixel positions.
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(30);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    // The blue title with a white shadow one pixel right and below. The shadow
    // is drawn with the title, not as a second label, so that a screen reader
    // reads the title once.
    titleLabel->setText(QStringLiteral("Tabquill"));
    titleLabel->setFont(titleFont);
    titleLabel->setAttribute(Qt::WA_TranslucentBackground);
    titleLabel->setStyleSheet(QStringLiteral("color: blue; background: transparent;"));
    auto* shadow = new QGraphicsDropShadowEffect(titleLabel);
    shadow->setColor(Qt::white);
    shadow->setOffset(1, 1);
    // Without blur the shadow is a sharp copy of the letters.
    shadow->setBlurRadius(0);
    titleLabel->setGraphicsEffect(shadow);
    titleLabel->adjustSize();
    // 72, the left edge of the version label below.
    titleLabel->move(52 + 20, 5);
    versionLabel->setText(AboutVersionText());
    // The label has to take its final size here, since the width of the whole box is worked out
    // from it further down.
    versionLabel->adjustSize();
    versionLabel->move(72, 48);

    auto* information = new QGroupBox(tr("Information"), this);
    information->setObjectName(tr("Information"));
    auto* grid = new QGridLayout(information);
    // Puts one label into the group's grid, across both columns unless told otherwise, and returns
    // it so that the caller can align it. The texts can be marked with the mouse for copying.
    const auto line = [&](const char* name, const QString& text, int row, int column, int span = 2) {
        auto* label = new QLabel(text, information);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(label, row, column, 1, span);
        return label;
    };
    line("Copyright", tr("Copyright © 2026 the Tabquill developers"), 0, 0);
    line("Freeware", AboutLicenceText(), 1, 0);
    line("CompuServe", tr("Settings file:"), 2, 0, 1);
    line("CompuServeData", settingsFilePath(), 2, 1, 1)->setAlignment(Qt::AlignRight);
    information->adjustSize();
    // The wider of group and version text decides. A group 400 wide and a version label ending at
    // 322 give a box of 416: the group takes 400 of it, with 8 left on either side.
    const int width = std::max({information->width(), versionLabel->x() + versionLabel->width()}) + 16;
    information->setGeometry(8, 76, width - 16, information->sizeHint().height());
    okButton->setDefault(true);
    okButton->adjustSize();
    // Centred under the group: in a box of 416 a button 80 wide starts at 168.
    okButton->move((width - okButton->width()) / 2, information->geometry().bottom() + 10);
    connect(okButton, &QPushButton::clicked, this, [this] { accept(); });
    setFixedSize(width, okButton->geometry().bottom() + 10);
    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
