// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/filterdialogs.h"

#include "app/inifile.h"
#include "app/prompts.h"
#include "app/settings.h"
#include "core/appcontext.h"
#include "core/historylist.h"
#include "dialogs/filters.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Marks the default filter in the list.
QString defaultMark() { return QCoreApplication::translate("TFilterfrm", " (default)"); }
const QString filtersSection = QStringLiteral("Filters");
const QString textHistory = QStringLiteral("FilterT History");
const QString patternsHistory = QStringLiteral("FilterS History");
// Checked where a filter is added; loading and saving the list do not apply it.
constexpr int maxFilters = 16;
// The bare "text|patterns" string. The visible text may also carry the default mark, so editing
// and saving read this role instead.
constexpr int filterRole = Qt::UserRole;
// True on the default entry. The flag belongs to the item, so it moves along when the entry
// changes its row.
constexpr int defaultRole = Qt::UserRole + 1;
}

// --- TSListBox -------------------------------------------------------------

TSListBox::TSListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Any change to the rows or their texts measures the list again, so callers need not do it
    // themselves.
    const auto follow = [this] { recompute(); };
    connect(model(), &QAbstractItemModel::rowsInserted, this, follow);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, follow);
    connect(model(), &QAbstractItemModel::modelReset, this, follow);
    connect(model(), &QAbstractItemModel::dataChanged, this, follow);
}

void TSListBox::setScrollWidthHorzUse(bool on)
{
    scrollWidthHorzUse_ = on;
    // Without the width kept, the box offers no sideways scrolling.
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    recompute();
}

void TSListBox::setScrollWidthHorz(int width)
{
    // Ignored while the width is not in use. Otherwise the value lasts until the next recompute()
    // replaces it.
    if (scrollWidthHorzUse_)
        extent_ = width;
}

int TSListBox::ItemWidth(const QString& text) const
{
    // One extra character's width keeps the end of the text off the edge.
    return QFontMetrics(font()).horizontalAdvance(text + QLatin1Char('X'));
}

void TSListBox::recompute()
{
    if (!scrollWidthHorzUse_)
        return;
    // An empty list gives a width of 0.
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, ItemWidth(item(i)->text()));
    extent_ = widest;
}

void TSListBox::Change()
{
    // Noted before the signal, so a handler that leads back to reportIfChanged() does not report
    // the same row twice.
    lastReported_ = currentRow();
    Q_EMIT OnChange();
}

void TSListBox::reportIfChanged()
{
    // Reached from mouse and key events only. A row set by code sends no OnChange, which is why
    // the filter dialog calls updateButtons() itself after setCurrentRow().
    if (currentRow() != lastReported_)
        Change();
}

void TSListBox::mousePressEvent(QMouseEvent* event)
{
    // The base class moves the current row, so it has to run before the comparison; the same goes
    // for keys below.
    QListWidget::mousePressEvent(event);
    reportIfChanged();
}

void TSListBox::keyPressEvent(QKeyEvent* event)
{
    QListWidget::keyPressEvent(event);
    reportIfChanged();
}

void TSListBox::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    // The widths were measured with the old font.
    if (event->type() == QEvent::FontChange)
        recompute();
}

// --- TFEditfrm -------------------------------------------------------------

TFEditfrm::TFEditfrm(AppContext& context, const QString& filter, QWidget* parent)
    : QDialog(parent), textField(new QComboBox(this)), patternsField(new QComboBox(this)),
      okButton(new QPushButton(tr("OK"), this)), cancelButton(new QPushButton(tr("Cancel"), this)),
      ctx_(context)
{
    setObjectName(QStringLiteral("FEditfrm"));
    setWindowTitle(tr("File Filter"));
    textField->setObjectName(QStringLiteral("ComboBox1"));
    patternsField->setObjectName(QStringLiteral("ComboBox2"));
    // A screen reader knows them by these, not by the text they hold.
    textField->setAccessibleName(tr("Filter text"));
    patternsField->setAccessibleName(tr("Filter patterns"));
    okButton->setObjectName(QStringLiteral("OKbtn"));
    cancelButton->setObjectName(QStringLiteral("Cancelbtn"));
    for (QComboBox* box : {textField, patternsField}) {
        box->setEditable(true);
        // Enter does not add the typed text to the drop-down list; the histories are written in
        // done().
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->setMaxLength(255);
        box->setCompleter(nullptr);   // a typed text is not completed into an older one
        box->setMinimumWidth(260);
    }
    textField->addItems(ReadHistory(ctx_.ini, textHistory));
    patternsField->addItems(ReadHistory(ctx_.ini, patternsHistory));
    auto* textLabel = new QLabel(tr("Filter &text:"), this);
    textLabel->setBuddy(textField);
    auto* patternsLabel = new QLabel(tr("Filter &spec:"), this);
    patternsLabel->setBuddy(patternsField);
    auto* example = new QLabel(tr("(Like:  *.txt  or  *.txt;*.ini;*.cfg)"), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(textLabel, 0, 0);
    grid->addWidget(textField, 0, 1);
    grid->addWidget(patternsLabel, 1, 0);
    grid->addWidget(patternsField, 1, 1);
    grid->addWidget(example, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    grid->addLayout(buttons, 3, 0, 1, 2);
    setFixedSize(sizeHint());
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
    // A passed filter is split at its first "|".
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    // "Text files|*.txt;*.ini" fills the fields with "Text files" and "*.txt;*.ini". A filter
    // without a bar, or an empty one for Add, leaves both fields blank.
    if (!filter.isEmpty() && bar >= 0) {
        textField->setEditText(filter.left(bar));
        patternsField->setEditText(filter.mid(bar + 1));
    } else {
        // Filling an empty combo box selects its first item, so the newest text from the history
        // would otherwise stand in the field.
        textField->setEditText(QString());
        patternsField->setEditText(QString());
    }
    // Connected after the fields are filled, so the button's first state comes from the single
    // call below.
    connect(textField, &QComboBox::editTextChanged, this, [this] { updateOk(); });
    connect(patternsField, &QComboBox::editTextChanged, this, [this] { updateOk(); });
    updateOk();
}

void TFEditfrm::updateOk()
{
    okButton->setEnabled(!textField->currentText().isEmpty() && !patternsField->currentText().isEmpty());
}

void TFEditfrm::confirm()
{
    if (!okButton->isEnabled())
        return;
    const QString text = textField->currentText();
    const QString patterns = patternsField->currentText();
    // The bar separates the two parts of a stored filter; one inside a part would make the split
    // at the first bar come out differently. The dialog stays open with the text as typed.
    if (text.contains(QLatin1Char('|')) || patterns.contains(QLatin1Char('|'))) {
        ctx_.prompts.message(tr("Cannot have '|' character in filter text or spec."),
                             Prompts::Icon::Error, Prompts::Buttons::Ok);
        return;
    }
    // The result takes the trimmed parts, while done() puts the untrimmed fields into the
    // histories.
    result_ = TrimTyped(text) + QLatin1Char('|') + TrimTyped(patterns);
    // Must be set before accept(), which calls done(), where the flag decides whether the
    // histories are written.
    confirmed_ = true;
    accept();
}

void TFEditfrm::done(int result)
{
    // On closing, the histories take the fields as typed, only after OK.
    // A refused write is said here: nothing may leave a dialog's event loop.
    if (confirmed_) {
        try {
            UpdateHistory(ctx_.ini, textHistory, textField->currentText());
            UpdateHistory(ctx_.ini, patternsHistory, patternsField->currentText());
        } catch (const SettingsWriteError&) {
            ReportSettingsProblem(ctx_.ini, ctx_.prompts);
        }
    }
    // Reached after a refused write too, so the dialog closes with the result it was given.
    QDialog::done(result);
}

// --- TFilterfrm ------------------------------------------------------------

TFilterfrm::TFilterfrm(AppContext& context, QWidget* parent)
    : QDialog(parent), filterList(new TSListBox(this)), okButton(new QPushButton(tr("OK"), this)),
      defaultButton(new QPushButton(tr("Defaul&t"), this)),
      addButton(new QPushButton(tr("&Add..."), this)),
      editButton(new QPushButton(tr("&Edit..."), this)),
      deleteButton(new QPushButton(tr("&Delete..."), this)), ctx_(context)
{
    setObjectName(QStringLiteral("Filterfrm"));
    setWindowTitle(tr("File Filters"));
    filterList->setObjectName(QStringLiteral("ListBox1"));
    filterList->setAccessibleName(tr("Filters"));
    okButton->setObjectName(QStringLiteral("OKbtn"));
    defaultButton->setObjectName(QStringLiteral("Defaultbtn"));
    addButton->setObjectName(QStringLiteral("Addbtn"));
    editButton->setObjectName(QStringLiteral("Editbtn"));
    deleteButton->setObjectName(QStringLiteral("Deletebtn"));
    // Has to come before the width is set, since setScrollWidthHorz() keeps a value only while
    // this is on.
    filterList->setScrollWidthHorzUse(true);
    filterList->setScrollWidthHorz(0);
    filterList->setDragDropMode(QAbstractItemView::InternalMove);
    filterList->setDefaultDropAction(Qt::MoveAction);
    auto* label = new QLabel(tr("&Filters:"), this);
    label->setBuddy(filterList);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(filterList);
    layout->addLayout(left);
    auto* right = new QVBoxLayout;
    for (QPushButton* button : {okButton, defaultButton, addButton, editButton, deleteButton})
        right->addWidget(button);
    right->addStretch();
    layout->addLayout(right);
    filterList->setMinimumSize(240, 180);
    setFixedSize(sizeHint());
    okButton->setDefault(true);

    // The stored filters, the default one marked.
    defaultPos_ = ctx_.options.filterDefault - 1;
    const QStringList stored = ReadFilters(ctx_.ini);
    for (int i = 0; i < stored.size(); ++i)
        addEntry(stored.at(i), i + 1 == ctx_.options.filterDefault);
    changed_ = false;

    connect(okButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(defaultButton, &QPushButton::clicked, this, [this] { setSelectedAsDefault(); });
    connect(addButton, &QPushButton::clicked, this, [this] { addFilter(); });
    connect(editButton, &QPushButton::clicked, this, [this] { editFilter(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteFilter(); });
    connect(filterList, &TSListBox::OnChange, this, [this] { updateButtons(); });
    connect(filterList, &QListWidget::itemDoubleClicked, this, [this] { editFilter(); });
    // A drag inside the list has moved an entry.
    connect(filterList->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        changed_ = true;
        updateButtons();
    });
    // The first entry starts highlighted.
    if (filterList->count() > 0)
        filterList->setCurrentRow(0);
    // Needed here because selecting a row by code sends no OnChange; for an empty list it turns
    // off Edit, Delete and Default.
    updateButtons();
}

// A negative position appends. The list takes ownership of the new item. Does not touch changed_,
// so loading the stored filters does not count as an edit; callers acting for the user set it.
void TFilterfrm::addEntry(const QString& filter, bool isDefault, int at)
{
    auto* entry = new QListWidgetItem(filter + (isDefault ? defaultMark() : QString()));
    entry->setData(filterRole, filter);
    entry->setData(defaultRole, isDefault);
    if (at < 0)
        filterList->addItem(entry);
    else
        filterList->insertItem(at, entry);
}

void TFilterfrm::markDefault(int row)
{
    // Goes over every row, so the old mark is cleared in the same pass and at most one entry is
    // the default. Texts are rebuilt from the bare filter, so marks never pile up.
    for (int i = 0; i < filterList->count(); ++i) {
        QListWidgetItem* entry = filterList->item(i);
        const bool isDefault = i == row;
        entry->setData(defaultRole, isDefault);
        entry->setText(entry->data(filterRole).toString() + (isDefault ? defaultMark() : QString()));
    }
}

// The filters in the order shown, without the default mark; writeFilters() relies on index i here
// being row i of the list.
QStringList TFilterfrm::filters() const
{
    QStringList all;
    for (int i = 0; i < filterList->count(); ++i)
        all.append(filterList->item(i)->data(filterRole).toString());
    return all;
}

void TFilterfrm::updateButtons()
{
    const bool selected = filterList->currentRow() >= 0;
    addButton->setEnabled(filterList->count() < maxFilters);
    editButton->setEnabled(selected);
    deleteButton->setEnabled(selected);
    defaultButton->setEnabled(selected);
}

void TFilterfrm::addFilter()
{
    filterList->setFocus();
    // The same limit that disables the button, held here for a call that does not come from it.
    if (filterList->count() >= maxFilters)
        return;
    TFEditfrm edit(ctx_, QString(), this);
    if (ctx_.prompts.showDialog(edit) == QDialog::Accepted) {
        changed_ = true;
        // A new entry goes to the end and is not the default, so the positions of the others stay
        // as they were.
        addEntry(edit.filter(), false);
        filterList->setCurrentRow(filterList->count() - 1);
    }
    updateButtons();
}

void TFilterfrm::editFilter()
{
    filterList->setFocus();
    QListWidgetItem* entry = filterList->currentItem();
    // A double click on an empty list has nothing to edit.
    if (!entry)
        return;
    TFEditfrm edit(ctx_, entry->data(filterRole).toString(), this);
    if (ctx_.prompts.showDialog(edit) == QDialog::Accepted) {
        changed_ = true;
        // The entry keeps its default flag through the edit; only its filter and visible text are
        // replaced.
        const bool isDefault = entry->data(defaultRole).toBool();
        entry->setData(filterRole, edit.filter());
        entry->setText(edit.filter() + (isDefault ? defaultMark() : QString()));
    }
    updateButtons();
}

void TFilterfrm::deleteFilter()
{
    filterList->setFocus();
    const int row = filterList->currentRow();
    if (row < 0)
        return;
    if (ctx_.prompts.message(tr("Delete this item?"), Prompts::Icon::Confirmation,
                             Prompts::Buttons::YesNo) == Prompts::Answer::Yes) {
        changed_ = true;
        // takeItem() hands the item over to the caller, so it must be deleted here.
        delete filterList->takeItem(row);
        // The selection stays at the same row, now the next entry, or moves to the new last one:
        // deleting row 3 of 4 entries selects min(3, 2), row 2.
        if (filterList->count() > 0)
            filterList->setCurrentRow(std::min(row, filterList->count() - 1));
    }
    updateButtons();
}

void TFilterfrm::setSelectedAsDefault()
{
    const int row = filterList->currentRow();
    if (row < 0)
        return;
    changed_ = true;
    markDefault(row);
    filterList->setCurrentRow(row);
    filterList->setFocus();
    updateButtons();
}

// target is the row the entry ends up in, and one outside the list means the last. With 5 entries,
// moving row 1 to 4 takes it out, leaves 4, and inserting at 4 appends it.
void TFilterfrm::moveEntry(int from, int target)
{
    if (from < 0 || from >= filterList->count())
        return;
    if (target < 0 || target >= filterList->count())
        target = filterList->count() - 1;
    changed_ = true;
    // Between these two lines the entry belongs to no list, so nothing may return early here.
    QListWidgetItem* entry = filterList->takeItem(from);
    filterList->insertItem(target, entry);
    filterList->setCurrentRow(target);
    updateButtons();
}

// The only place where the edited list is written; until then the changes live in the list widget
// alone.
void TFilterfrm::confirm()
{
    // A refused write ends the step with the error box; the settings then
    // live in memory, so the later dialogs still see the new list.
    try {
        writeFilters();
    } catch (const SettingsWriteError&) {
        ReportSettingsProblem(ctx_.ini, ctx_.prompts);
    }
    changed_ = false;
    // Set even after a refused write, so closing does not ask about changes the user has already
    // confirmed.
    closing_ = true;
    accept();
}

void TFilterfrm::writeFilters()
{
    // Groups the erase and all writes below up to commit(), which therefore has to stay last.
    IniFile::Batch batch(ctx_.ini);
    // Keys are numbered, so a list cut from 5 to 3 filters would otherwise leave the old 4 and 5
    // behind.
    ctx_.ini.eraseSection(filtersSection);
    const QStringList all = filters();
    if (all.isEmpty()) {
        // An emptied list is stored as one filter for all files, which is also the default; the
        // loop below then has nothing to write.
        ctx_.ini.writeString(filtersSection, QStringLiteral("1"), QStringLiteral("All Files|*.*"));
        defaultPos_ = 0;
    }
    for (int i = 0; i < all.size(); ++i) {
        // The default's position is read from the marked row, so it is right after a drag or a
        // deletion above it: a mark on row 2 is stored as 3.
        if (filterList->item(i)->data(defaultRole).toBool())
            defaultPos_ = i;
        ctx_.ini.writeString(filtersSection, QString::number(i + 1), all.at(i));
    }
    // The number in memory is updated along with the stored one, as other dialogs read it from the
    // options.
    if (defaultPos_ + 1 != ctx_.options.filterDefault) {
        ctx_.options.filterDefault = defaultPos_ + 1;
        ctx_.ini.writeInteger(SettingsKeys::Section, QStringLiteral("FilterDefault"), ctx_.options.filterDefault);
    }
    batch.commit();
}

// Asks only when there are unsaved changes and no close has been agreed yet; Yes gives the changes
// up.
bool TFilterfrm::mayClose()
{
    if (closing_ || !changed_)
        return true;
    return ctx_.prompts.message(tr("Ignore the changes you made?"), Prompts::Icon::Confirmation,
                                Prompts::Buttons::YesNo)
           == Prompts::Answer::Yes;
}

// Cancelling, by Escape for instance, comes through here; when the user answers No the dialog
// simply stays open.
void TFilterfrm::reject()
{
    if (mayClose()) {
        // Set before the base call, so a further close request on the way out does not ask again.
        closing_ = true;
        QDialog::reject();
    }
}

// Runs the dialog to its end. The result can be dropped because confirm() has already stored the
// list and the default.
void showFilterDialog(AppContext& context)
{
    TFilterfrm dialog(context, context.window.mainWidget());
    CentreOver(dialog, *context.window.mainWidget());
    (void)context.prompts.showDialog(dialog);
}
