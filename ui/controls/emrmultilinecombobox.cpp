// own
#include "ui/controls/emrmultilinecombobox.h"

// lower layers
#include "core/exceptions.h"

// Qt
#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

// std
#include <algorithm>
#include <limits>
#include <numeric>

namespace mirume {

namespace {

// Shows item texts as columns and sorts, finds and selects the items by their key column.
// SplitFields is the base: GetKey, ColumnWidths and DrawItemOn read an item through it. A typed
// character goes from keyPressEvent through the key searcher to TypeAhead, which selects by key,
// and the changed index comes back as OnSelect unless FSilent is set. Model and font changes only
// mark the widths dirty; they are measured at the next use. Gaining the focus may reorder the
// items, so an index kept from before can then point to another item.
const QColor ColumnLineColor(192, 192, 192);

// The drop-down list draws its rows through the box, so list and box look alike.
class TColumnDelegate : public QStyledItemDelegate
{
public:
    // The box is also the delegate's Qt parent and deletes it, which keeps the bare FBox pointer
    // valid.
    explicit TColumnDelegate(TEMRMultiLineComboBox *box)
        : QStyledItemDelegate(box)
        , FBox(box)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        FBox->DrawItemOn(*painter, index.row(), option, option.rect);
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        const std::vector<int> widths = FBox->ColumnWidths();
        return {std::accumulate(widths.begin(), widths.end(), 0), FBox->ItemHeight()};
    }

private:
    TEMRMultiLineComboBox *FBox;
};

} // namespace

TEMRMultiLineComboBox::TEMRMultiLineComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    // Typed characters are keys for the type-ahead, never text for an input method.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setItemDelegate(new TColumnDelegate(this));

    // The connections belong to the model the box has now, so the width cache relies on the box
    // keeping that model.
    QAbstractItemModel *m = model();
    connect(m, &QAbstractItemModel::rowsInserted, this, &TEMRMultiLineComboBox::MarkColumnsDirty);
    connect(m, &QAbstractItemModel::rowsRemoved, this, &TEMRMultiLineComboBox::MarkColumnsDirty);
    connect(m, &QAbstractItemModel::dataChanged, this, &TEMRMultiLineComboBox::MarkColumnsDirty);
    connect(m, &QAbstractItemModel::modelReset, this, &TEMRMultiLineComboBox::MarkColumnsDirty);
    connect(m, &QAbstractItemModel::layoutChanged, this, &TEMRMultiLineComboBox::MarkColumnsDirty);
    // Qt reports changes made by code here as well as those made by the user, so a plain
    // setCurrentIndex also emits OnSelect. Code that must not do so sets FSilent around the
    // change.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!FSilent)
            emit OnSelect();
    });
    // Comes only from a choice by the user, even when the chosen item was already the current one.
    connect(this, &QComboBox::activated, this, &TEMRMultiLineComboBox::OnClick);
}

TEMRMultiLineComboBox::~TEMRMultiLineComboBox()
{
    // QComboBox's own teardown still touches the model; this part is gone by then.
    model()->disconnect(this);
    disconnect(this, &QComboBox::currentIndexChanged, this, nullptr);
}

void TEMRMultiLineComboBox::SetSeparator(const QString &separator)
{
    FSeparator = separator;
    MarkColumnsDirty();
}

void TEMRMultiLineComboBox::SetKeyIndex(int index)
{
    FKeyIndex = index;
}

void TEMRMultiLineComboBox::SetKeySearcherClock(TKeySearcher::TClock clock)
{
    // Replaces the whole searcher, so text typed so far is lost along with the old clock.
    FSearcher = TKeySearcher(std::move(clock));
}

void TEMRMultiLineComboBox::AddItem(const QString &text)
{
    InsertItem(count(), text);
}

void TEMRMultiLineComboBox::InsertItem(int index, const QString &text)
{
    const int before = count();
    const int selected = currentIndex();
    // Inserting above the selected item shifts its index, which Qt reports as a change although
    // the selection is the same item.
    FSilent = true;
    insertItem(index, text);
    // Qt selects the first item put into an empty box; the windows expect no selection
    // until they choose one.
    if (selected < 0)
        setCurrentIndex(-1);
    FSilent = false;
    // insertItem returns nothing, so a refusal, for instance at the box's maxCount, shows only in
    // the count.
    if (count() != before + 1)
        throw EListError("行を挿入できません");
}

void TEMRMultiLineComboBox::SetItems(const QStringList &items)
{
    // With the selection gone first, each AddItem finds none and restores -1, so the new list
    // starts unselected and no OnSelect is emitted.
    SelectSilently(-1);
    FSilent = true;
    clear();
    FSilent = false;
    for (const QString &item : items)
        AddItem(item);
}

QStringList TEMRMultiLineComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

// The separators are searched in their order, each from behind the last one found. With ";" the
// text "1;A;B" gives "1" and "A;B", since one separator ends one field. With ";," the text "1,A;B"
// gives "1,A", "B" and an empty field: the comma is looked for only after the semicolon.
QStringList TEMRMultiLineComboBox::SplitFields(const QString &text) const
{
    QStringList fields;
    qsizetype pos = 0;
    for (const QChar separator : FSeparator) {
        const qsizetype at = text.indexOf(separator, pos);
        // A missing separator leaves pos alone, so the text stays whole for the next one.
        if (at < 0)
            continue;
        fields << text.mid(pos, at - pos);
        pos = at + 1;
    }
    fields << text.mid(pos);
    while (fields.size() < FSeparator.size() + 1)
        fields << QString();
    return fields;
}

QString TEMRMultiLineComboBox::GetKey(int index) const
{
    // Tested before FKeyIndex, so a bad index throws even in a box without keys.
    if (index < 0 || index >= count())
        throw EListError::IndexOutOfBounds(index);
    if (FKeyIndex < 0)
        return {};
    const QStringList fields = SplitFields(itemText(index));
    return FKeyIndex < fields.size() ? fields[FKeyIndex] : QString();
}

std::optional<int> TEMRMultiLineComboBox::IntKeyOf(int index) const
{
    bool ok = false;
    // Blanks around the number are accepted; an empty key, "1a" or a number too large for int
    // gives no value.
    const int value = GetKey(index).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

int TEMRMultiLineComboBox::GetIntKey(int index) const
{
    if (FKeyType == TEMRMLKeyType::ktString)
        throw Exception("整数キーに対応していません。");
    const std::optional<int> key = IntKeyOf(index);
    if (!key)
        throw EConvertError::NotInteger(GetKey(index).toStdString());
    return *key;
}

void TEMRMultiLineComboBox::SortByKey()
{
    const int n = count();
    if (n < 2)
        return;
    struct TRow { QString Text; QVariant Data; QString Key; std::optional<int> IntKey; int Old; };
    std::vector<TRow> rows;
    rows.reserve(n);
    // The keys are read once up front because GetKey splits the text on each call, and the
    // comparisons would repeat that many times.
    for (int i = 0; i < n; ++i)
        rows.push_back({itemText(i), itemData(i), GetKey(i), IntKeyOf(i), i});
    // Keys that are not integers cannot be placed among numbers; they go last, in their
    // order, so the ordering stays a strict one and sorting stays well defined.
    if (FKeyType == TEMRMLKeyType::ktInteger) {
        // Example: the keys 10, x, 2 become 2, 10, x here, but 10, 2, x in a string box.
        std::stable_sort(rows.begin(), rows.end(), [](const TRow &a, const TRow &b) {
            if (a.IntKey && b.IntKey)
                return *a.IntKey < *b.IntKey;
            return a.IntKey.has_value() && !b.IntKey.has_value();
        });
    } else {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const TRow &a, const TRow &b) { return a.Key.compare(b.Key) < 0; });
    }
    bool moved = false;
    for (int i = 0; i < n; ++i)
        moved = moved || rows[i].Old != i;
    // A list already in order is not rebuilt, so the usual focus change costs no model updates.
    if (!moved)
        return;
    const int current = currentIndex();
    int newCurrent = -1;
    FSilent = true;
    clear();
    for (int i = 0; i < n; ++i) {
        // Only the text and the user data are carried over to the rebuilt row.
        addItem(rows[i].Text, rows[i].Data);
        if (rows[i].Old == current)
            newCurrent = i;
    }
    // Qt selects the first row added to the emptied box, so the old choice is put back while still
    // silent. With nothing selected before, no row matches and -1 is restored.
    setCurrentIndex(newCurrent);
    FSilent = false;
}

void TEMRMultiLineComboBox::SelectKey(const QString &key)
{
    int best = -1;
    for (int i = 0; i < count(); ++i) {
        const QString k = GetKey(i);
        // Testing best first keeps GetKey(-1), which throws, from being called. The strict
        // comparison lets the first of equal keys stand. Text order applies: "10" is less than
        // "2".
        if (k.compare(key) >= 0 && (best < 0 || k.compare(GetKey(best)) < 0))
            best = i;
    }
    if (best >= 0)
        setCurrentIndex(best);
}

void TEMRMultiLineComboBox::SelectIntKey(int value)
{
    if (FKeyType == TEMRMLKeyType::ktString)
        throw Exception("整数キーに対応していません。");
    int best = -1;
    std::optional<int> bestKey;
    for (int i = 0; i < count(); ++i) {
        const std::optional<int> k = IntKeyOf(i);
        // Items without an integer key are passed over. With the keys 3, 10, 7 and the value 5, 10
        // is taken first and then replaced by 7.
        if (k && *k >= value && (!bestKey || *k < *bestKey)) {
            best = i;
            bestKey = k;
        }
    }
    if (best >= 0)
        setCurrentIndex(best);
}

QString TEMRMultiLineComboBox::GetSelectedKey() const
{
    return currentIndex() < 0 ? QString() : GetKey(currentIndex());
}

int TEMRMultiLineComboBox::GetSelectedIntKey() const
{
    // -1 can also be a real key, so where such keys occur the caller has to test currentIndex.
    // With a selection, the exceptions of GetIntKey pass through.
    return currentIndex() < 0 ? -1 : GetIntKey(currentIndex());
}

void TEMRMultiLineComboBox::Rearrange()
{
    SortByKey();
    // SortByKey returns early when nothing moves, so the widths must be marked here to be measured
    // again in that case.
    MarkColumnsDirty();
}

void TEMRMultiLineComboBox::MarkColumnsDirty()
{
    FColumnsDirty = true;
    update();
}

// FSilent ends as false rather than at its former value, so a call inside another silent stretch
// would let signals through again.
void TEMRMultiLineComboBox::SelectSilently(int index)
{
    FSilent = true;
    setCurrentIndex(index);
    FSilent = false;
}

int TEMRMultiLineComboBox::ItemHeight() const
{
    return fontMetrics().height() + 4;
}

std::vector<int> TEMRMultiLineComboBox::ColumnWidths() const
{
    if (FColumnsDirty) {
        const QFontMetrics fm = fontMetrics();
        // The number of columns follows the separators, so an empty list still has one entry per
        // column.
        FColumnWidths.assign(FSeparator.size() + 1, 0);
        for (int i = 0; i < count(); ++i) {
            const QStringList fields = SplitFields(itemText(i));
            for (qsizetype c = 0; c < fields.size() && c < qsizetype(FColumnWidths.size()); ++c)
                FColumnWidths[c] = std::max(FColumnWidths[c], fm.horizontalAdvance(fields[c]));
        }
        // Text starts 2 pixels into its column: a text 8 wide makes a column of 12, leaving 2
        // pixels before the next line.
        for (int &w : FColumnWidths)
            w += 4;
        FColumnsDirty = false;
    }
    return FColumnWidths;
}

void TEMRMultiLineComboBox::DrawItemOn(QPainter &painter, int index, const QStyleOptionViewItem &option,
                                       const QRect &rect)
{
    if (index < 0 || index >= count())
        return;
    painter.save();
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &pal = palette();
    painter.fillRect(rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    QColor textColor = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    // Comes after the selection colour so that a disabled box shows grey text even on a
    // highlighted row.
    if (!isEnabled())
        textColor = pal.color(QPalette::Disabled, QPalette::Text);
    painter.setFont(font());

    const QStringList fields = SplitFields(itemText(index));
    const std::vector<int> widths = ColumnWidths();
    int x = rect.left();
    for (qsizetype c = 0; c < fields.size(); ++c) {
        if (c > 0) {
            painter.setPen(ColumnLineColor);
            painter.drawLine(x, rect.top(), x, rect.bottom());
        }
        // The last column takes what remains of the rectangle, whatever its measured width.
        const bool last = c + 1 == fields.size();
        const int w = c < qsizetype(widths.size()) ? widths[c] : 0;
        const QRect cell(x + 2, rect.top(), last ? rect.right() - x - 2 : w - 2, rect.height());
        painter.setPen(textColor);
        // Clipping to the cell keeps a long text out of the next column. It replaces any clip the
        // caller had set, which restore() brings back at the end.
        painter.setClipRect(last ? rect : cell.intersected(rect));
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fields[c]);
        // Without this the next column line would be cut off by the clip of the cell just drawn.
        painter.setClipping(false);
        x += w;
    }
    painter.restore();
}

void TEMRMultiLineComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Text and icon are emptied so the style draws only the frame and arrow, and the raw item text
    // cannot show beneath the columns.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    if (currentIndex() < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    QStyleOptionViewItem item;
    item.initFrom(this);
    // The highlight is tied to the focus alone, whatever state initFrom has filled in.
    item.state &= ~QStyle::State_Selected;
    if (hasFocus())
        item.state |= QStyle::State_Selected;
    DrawItemOn(painter, currentIndex(), item, field);
}

void TEMRMultiLineComboBox::showPopup()
{
    // Emitted before the widths are measured, so a handler can still change the items and have the
    // list fit them.
    emit OnDropDown();
    const std::vector<int> widths = ColumnWidths();
    view()->setMinimumWidth(std::accumulate(widths.begin(), widths.end(), 0) + 8);
    QComboBox::showPopup();
}

void TEMRMultiLineComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    // Returning from the drop-down list or a context menu is not a new entry.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // The search text is dropped so typing starts afresh, and the sort comes before OnEnter so
    // that a handler sees the final order. The sort keeps the selected item and emits no OnSelect.
    FSearcher.Reset();
    SortByKey();
    emit OnEnter();
}

void TEMRMultiLineComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // Leaves out the same reasons as focusInEvent, so that OnExit and OnEnter stay in step when
    // the list opens.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    emit OnExit();
}

void TEMRMultiLineComboBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Shift still counts as plain, so capital letters can be searched.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (key == Qt::Key_Delete && plain) {
        FSearcher.Reset();
        // Emits OnSelect if the index changes; an empty box is set to -1.
        setCurrentIndex(count() > 0 ? 0 : -1);
        return;
    }
    if (key == Qt::Key_Space && plain) {
        if (view()->isVisible())
            hidePopup();
        else
            showPopup();
        return;
    }
    QChar typed;
    if (key == Qt::Key_Backspace)
        typed = QChar(8);
    else if (plain && event->text().size() == 1 && event->text()[0].isPrint())
        typed = event->text()[0];
    // Keys that give no character, such as the arrows, keep Qt's own handling.
    if (typed.isNull()) {
        QComboBox::keyPressEvent(event);
        return;
    }
    if (FOnKeyPress)
        FOnKeyPress(typed);
    // Tested again because the handler may have set the character to null. When the searcher
    // returns false the selection stays as it is.
    if (!typed.isNull() && FSearcher.KeyPress(typed.unicode()))
        TypeAhead();
    // Characters never reach Qt's own search by item text: the keys are what is searched.
}

void TEMRMultiLineComboBox::TypeAhead()
{
    const QString text = QString::fromStdString(FSearcher.SearchText());
    const int before = currentIndex();
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    // Once the search text is empty, the lowest possible value selects the smallest integer key.
    // Text that does not convert to an int is compared as a string, even in an integer box.
    if (FKeyType == TEMRMLKeyType::ktInteger && text.isEmpty())
        SelectIntKey(std::numeric_limits<int>::min());
    else if (FKeyType == TEMRMLKeyType::ktInteger && isNumber)
        SelectIntKey(number);
    else
        SelectKey(text);
    // Asking again for the item already shown still counts as a choice for the window.
    if (currentIndex() == before && before >= 0)
        emit OnSelect();
}

void TEMRMultiLineComboBox::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    // The cached widths were measured with the old font.
    if (event->type() == QEvent::FontChange)
        MarkColumnsDirty();
}

} // namespace mirume
