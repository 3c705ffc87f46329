#include "dialogs/filterdialogs.h"

#include "app/inifile.h"
#include "app/prompts.h"
#include "app/settings.h"
#include "core/appcontext.h"
#include "core/historylist.h"
#include "dialogs/filters.h"

#include <QCloseEvent>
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
const QString defaultMark = QStringLiteral(" (default)");
const QString filtersSection = QStringLiteral("Filters");
const QString textHistory = QStringLiteral("FilterT History");
const QString specHistory = QStringLiteral("FilterS History");
constexpr int maxFilters = 16;
constexpr int filterRole = Qt::UserRole;
constexpr int defaultRole = Qt::UserRole + 1;
}

// --- TSListBox -------------------------------------------------------------

TSListBox::TSListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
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
    if (scrollWidthHorzUse_)
        extent_ = width;
}

int TSListBox::ItemWidth(const QString& text) const
{
    return QFontMetrics(font()).horizontalAdvance(text + QLatin1Char('X'));
}

void TSListBox::recompute()
{
    if (!scrollWidthHorzUse_)
        return;
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, ItemWidth(item(i)->text()));
    extent_ = widest;
}

void TSListBox::Change()
{
    lastReported_ = currentRow();
    Q_EMIT OnChange();
}

void TSListBox::reportIfChanged()
{
    if (currentRow() != lastReported_)
        Change();
}

void TSListBox::mousePressEvent(QMouseEvent* event)
{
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
    if (event->type() == QEvent::FontChange)
        recompute();
}

// --- TFEditfrm -------------------------------------------------------------

TFEditfrm::TFEditfrm(AppContext& context, const QString& filter, QWidget* parent)
    : QDialog(parent), ComboBox1(new QComboBox(this)), ComboBox2(new QComboBox(this)),
      OKbtn(new QPushButton(QStringLiteral("OK"), this)), Cancelbtn(new QPushButton(QStringLiteral("Cancel"), this)),
      ctx_(context)
{
    setObjectName(QStringLiteral("FEditfrm"));
    setWindowTitle(QStringLiteral("File Filter"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // A screen reader knows them by these, not by the text they hold.
    ComboBox1->setAccessibleName(tr("Filter text"));
    ComboBox2->setAccessibleName(tr("Filter spec"));
    OKbtn->setObjectName(QStringLiteral("OKbtn"));
    Cancelbtn->setObjectName(QStringLiteral("Cancelbtn"));
    for (QComboBox* box : {ComboBox1, ComboBox2}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->setMaxLength(255);
        box->setCompleter(nullptr);   // a typed text is not completed into an older one
        box->setMinimumWidth(260);
    }
    ComboBox1->addItems(ReadHistory(ctx_.ini, textHistory));
    ComboBox2->addItems(ReadHistory(ctx_.ini, specHistory));
    auto* label1 = new QLabel(QStringLiteral("Filter &text:"), this);
    label1->setBuddy(ComboBox1);
    auto* label2 = new QLabel(QStringLiteral("Filter &spec:"), this);
    label2->setBuddy(ComboBox2);
    auto* label3 = new QLabel(QStringLiteral("(Like:  *.txt  or  *.txt;*.ini;*.cfg)"), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(ComboBox2, 1, 1);
    grid->addWidget(label3, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKbtn);
    buttons->addWidget(Cancelbtn);
    grid->addLayout(buttons, 3, 0, 1, 2);
    setFixedSize(sizeHint());
    OKbtn->setDefault(true);
    connect(OKbtn, &QPushButton::clicked, this, [this] { OKbtnClick(); });
    connect(Cancelbtn, &QPushButton::clicked, this, [this] { reject(); });
    // FormShow: a passed filter is split at its first "|".
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (!filter.isEmpty() && bar >= 0) {
        ComboBox1->setEditText(filter.left(bar));
        ComboBox2->setEditText(filter.mid(bar + 1));
    } else {
        ComboBox1->setEditText(QString());
        ComboBox2->setEditText(QString());
    }
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this] { updateOk(); });
    connect(ComboBox2, &QComboBox::editTextChanged, this, [this] { updateOk(); });
    updateOk();
}

void TFEditfrm::updateOk()
{
    OKbtn->setEnabled(!ComboBox1->currentText().isEmpty() && !ComboBox2->currentText().isEmpty());
}

void TFEditfrm::OKbtnClick()
{
    if (!OKbtn->isEnabled())
        return;
    const QString text = ComboBox1->currentText();
    const QString patterns = ComboBox2->currentText();
    if (text.contains(QLatin1Char('|')) || patterns.contains(QLatin1Char('|'))) {
        ctx_.prompts.message(QStringLiteral("Cannot have '|' character in filter text or spec."),
                             Prompts::Icon::Error, Prompts::Buttons::Ok);
        return;
    }
    result_ = TrimTyped(text) + QLatin1Char('|') + TrimTyped(patterns);
    confirmed_ = true;
    accept();
}

void TFEditfrm::done(int result)
{
    // FormClose: the histories take the fields as typed, only after OK.
    // A refused write is said here: nothing may leave a dialog's event loop.
    if (confirmed_) {
        try {
            UpdateHistory(ctx_.ini, textHistory, ComboBox1->currentText());
            UpdateHistory(ctx_.ini, specHistory, ComboBox2->currentText());
        } catch (const SettingsWriteError&) {
            ReportSettingsProblem(ctx_.ini, ctx_.prompts);
        }
    }
    QDialog::done(result);
}

// --- TFilterfrm ------------------------------------------------------------

TFilterfrm::TFilterfrm(AppContext& context, QWidget* parent)
    : QDialog(parent), ListBox1(new TSListBox(this)), OKbtn(new QPushButton(QStringLiteral("OK"), this)),
      Defaultbtn(new QPushButton(QStringLiteral("Defaul&t"), this)),
      Addbtn(new QPushButton(QStringLiteral("&Add..."), this)),
      Editbtn(new QPushButton(QStringLiteral("&Edit..."), this)),
      Deletebtn(new QPushButton(QStringLiteral("&Delete..."), this)), ctx_(context)
{
    setObjectName(QStringLiteral("Filterfrm"));
    setWindowTitle(QStringLiteral("File Filters"));
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAccessibleName(tr("Filters"));
    OKbtn->setObjectName(QStringLiteral("OKbtn"));
    Defaultbtn->setObjectName(QStringLiteral("Defaultbtn"));
    Addbtn->setObjectName(QStringLiteral("Addbtn"));
    Editbtn->setObjectName(QStringLiteral("Editbtn"));
    Deletebtn->setObjectName(QStringLiteral("Deletebtn"));
    ListBox1->setScrollWidthHorzUse(true);
    ListBox1->setScrollWidthHorz(0);
    ListBox1->setDragDropMode(QAbstractItemView::InternalMove);
    ListBox1->setDefaultDropAction(Qt::MoveAction);
    auto* label = new QLabel(QStringLiteral("&Filters:"), this);
    label->setBuddy(ListBox1);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(ListBox1);
    layout->addLayout(left);
    auto* right = new QVBoxLayout;
    for (QPushButton* button : {OKbtn, Defaultbtn, Addbtn, Editbtn, Deletebtn})
        right->addWidget(button);
    right->addStretch();
    layout->addLayout(right);
    ListBox1->setMinimumSize(240, 180);
    setFixedSize(sizeHint());
    OKbtn->setDefault(true);

    // FormCreate: the stored filters, the default one marked.
    defaultPos_ = ctx_.options.filterDefault - 1;
    const QStringList stored = ReadFilters(ctx_.ini);
    for (int i = 0; i < stored.size(); ++i)
        addEntry(stored.at(i), i + 1 == ctx_.options.filterDefault);
    changed_ = false;

    connect(OKbtn, &QPushButton::clicked, this, [this] { OKbtnClick(); });
    connect(Defaultbtn, &QPushButton::clicked, this, [this] { DefaultbtnClick(); });
    connect(Addbtn, &QPushButton::clicked, this, [this] { AddbtnClick(); });
    connect(Editbtn, &QPushButton::clicked, this, [this] { EditbtnClick(); });
    connect(Deletebtn, &QPushButton::clicked, this, [this] { DeletebtnClick(); });
    connect(ListBox1, &TSListBox::OnChange, this, [this] { ListBox1Change(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { EditbtnClick(); });
    // A drag inside the list has moved an entry.
    connect(ListBox1->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        changed_ = true;
        ListBox1Change();
    });
    // FormShow.
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
    ListBox1Change();
}

void TFilterfrm::addEntry(const QString& filter, bool isDefault, int at)
{
    auto* entry = new QListWidgetItem(filter + (isDefault ? defaultMark : QString()));
    entry->setData(filterRole, filter);
    entry->setData(defaultRole, isDefault);
    if (at < 0)
        ListBox1->addItem(entry);
    else
        ListBox1->insertItem(at, entry);
}

void TFilterfrm::markDefault(int row)
{
    for (int i = 0; i < ListBox1->count(); ++i) {
        QListWidgetItem* entry = ListBox1->item(i);
        const bool isDefault = i == row;
        entry->setData(defaultRole, isDefault);
        entry->setText(entry->data(filterRole).toString() + (isDefault ? defaultMark : QString()));
    }
}

QStringList TFilterfrm::filters() const
{
    QStringList all;
    for (int i = 0; i < ListBox1->count(); ++i)
        all.append(ListBox1->item(i)->data(filterRole).toString());
    return all;
}

void TFilterfrm::ListBox1Change()
{
    const bool selected = ListBox1->currentRow() >= 0;
    Addbtn->setEnabled(ListBox1->count() < maxFilters);
    Editbtn->setEnabled(selected);
    Deletebtn->setEnabled(selected);
    Defaultbtn->setEnabled(selected);
}

void TFilterfrm::AddbtnClick()
{
    ListBox1->setFocus();
    if (ListBox1->count() >= maxFilters)
        return;
    TFEditfrm edit(ctx_, QString(), this);
    if (ctx_.prompts.showDialog(edit) == QDialog::Accepted) {
        changed_ = true;
        addEntry(edit.filter(), false);
        ListBox1->setCurrentRow(ListBox1->count() - 1);
    }
    ListBox1Change();
}

void TFilterfrm::EditbtnClick()
{
    ListBox1->setFocus();
    QListWidgetItem* entry = ListBox1->currentItem();
    // A double click on an empty list has nothing to edit.
    if (!entry)
        return;
    TFEditfrm edit(ctx_, entry->data(filterRole).toString(), this);
    if (ctx_.prompts.showDialog(edit) == QDialog::Accepted) {
        changed_ = true;
        const bool isDefault = entry->data(defaultRole).toBool();
        entry->setData(filterRole, edit.filter());
        entry->setText(edit.filter() + (isDefault ? defaultMark : QString()));
    }
    ListBox1Change();
}

void TFilterfrm::DeletebtnClick()
{
    ListBox1->setFocus();
    const int row = ListBox1->currentRow();
    if (row < 0)
        return;
    if (ctx_.prompts.message(QStringLiteral("Delete this item?"), Prompts::Icon::Confirmation,
                             Prompts::Buttons::YesNo) == Prompts::Answer::Yes) {
        changed_ = true;
        delete ListBox1->takeItem(row);
        if (ListBox1->count() > 0)
            ListBox1->setCurrentRow(std::min(row, ListBox1->count() - 1));
    }
    ListBox1Change();
}

void TFilterfrm::DefaultbtnClick()
{
    const int row = ListBox1->currentRow();
    if (row < 0)
        return;
    changed_ = true;
    markDefault(row);
    ListBox1->setCurrentRow(row);
    ListBox1->setFocus();
    ListBox1Change();
}

void TFilterfrm::LBDragDrop(int from, int target)
{
    if (from < 0 || from >= ListBox1->count())
        return;
    if (target < 0 || target >= ListBox1->count())
        target = ListBox1->count() - 1;
    changed_ = true;
    QListWidgetItem* entry = ListBox1->takeItem(from);
    ListBox1->insertItem(target, entry);
    ListBox1->setCurrentRow(target);
    ListBox1Change();
}

void TFilterfrm::OKbtnClick()
{
    // A refused write ends the step with the error box; the settings then
    // live in memory, so the later dialogs still see the new list.
    try {
        writeFilters();
    } catch (const SettingsWriteError&) {
        ReportSettingsProblem(ctx_.ini, ctx_.prompts);
    }
    changed_ = false;
    closing_ = true;
    accept();
}

void TFilterfrm::writeFilters()
{
    IniFile::Batch batch(ctx_.ini);
    ctx_.ini.eraseSection(filtersSection);
    const QStringList all = filters();
    if (all.isEmpty()) {
        ctx_.ini.writeString(filtersSection, QStringLiteral("1"), QStringLiteral("All Files|*.*"));
        defaultPos_ = 0;
    }
    for (int i = 0; i < all.size(); ++i) {
        if (ListBox1->item(i)->data(defaultRole).toBool())
            defaultPos_ = i;
        ctx_.ini.writeString(filtersSection, QString::number(i + 1), all.at(i));
    }
    if (defaultPos_ + 1 != ctx_.options.filterDefault) {
        ctx_.options.filterDefault = defaultPos_ + 1;
        ctx_.ini.writeInteger(SettingsKeys::Section, QStringLiteral("FilterDefault"), ctx_.options.filterDefault);
    }
    batch.commit();
}

bool TFilterfrm::mayClose()
{
    if (closing_ || !changed_)
        return true;
    return ctx_.prompts.message(QStringLiteral("Ignore the changes you made?"), Prompts::Icon::Confirmation,
                                Prompts::Buttons::YesNo)
           == Prompts::Answer::Yes;
}

void TFilterfrm::reject()
{
    if (mayClose()) {
        closing_ = true;
        QDialog::reject();
    }
}

void FileFilters1Click(AppContext& context)
{
    TFilterfrm dialog(context, context.window.mainWidget());
    CentreOver(dialog, *context.window.mainWidget());
    (void)context.prompts.showDialog(dialog);
}
