// ui/controls/emrmultilinecombobox.h — the key;text combo box: items such as "1;男" drawn as
// columns, read and selected by their key.
#pragma once

// lower layers
#include "core/keysearcher.h"

// Qt
#include <QComboBox>
#include <QStyleOptionViewItem>

// std
#include <functional>
#include <optional>
#include <vector>

namespace mirume {

enum class TEMRMLKeyType { ktString, ktInteger };

// Each character of Separator in turn ends one field of an item; field KeyIndex is the key.
// Typed characters search the keys (type-ahead), Delete goes back to the first item, Space
// opens or closes the list. The items are sorted by key whenever the box gains the focus.
class TEMRMultiLineComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TEMRMultiLineComboBox(QWidget *parent = nullptr);
    ~TEMRMultiLineComboBox() override;

public: // properties; defaults ";", 0 and ktInteger, as every window uses them
    QString Separator() const { return FSeparator; }
    void SetSeparator(const QString &separator);
    // -1: the items have no key
    int KeyIndex() const { return FKeyIndex; }
    void SetKeyIndex(int index);
    TEMRMLKeyType KeyType() const { return FKeyType; }
    void SetKeyType(TEMRMLKeyType type) { FKeyType = type; }
    // Sees each typed character before the type-ahead; setting it to 0 drops the key.
    void SetOnKeyPress(std::function<void(QChar &key)> handler) { FOnKeyPress = std::move(handler); }
    // Replaces the type-ahead's clock (tests).
    void SetKeySearcherClock(TKeySearcher::TClock clock);
    const TKeySearcher &KeySearcher() const { return FSearcher; }

public: // items; EListError "行を挿入できません" when the list refuses an item
    void AddItem(const QString &text);
    void InsertItem(int index, const QString &text);
    void SetItems(const QStringList &items);
    QStringList Items() const;

public: // keys
    // The key field of item index; EListError for an index outside the list.
    virtual QString GetKey(int index) const;
    // The key as an integer: fails for ktString boxes and for keys that are not integers.
    virtual int GetIntKey(int index) const;
    // Stable; ktInteger orders keys as numbers, keys that are not integers after them.
    virtual void SortByKey();
    // Select the item with the smallest key not less than the given one (first in list
    // order among equal keys); nothing changes when every key is less. In a sorted list
    // this is the first item whose key is not less.
    virtual void SelectKey(const QString &key);
    virtual void SelectIntKey(int value);
    // Empty text / -1 when nothing is selected.
    virtual QString GetSelectedKey() const;
    virtual int GetSelectedIntKey() const;
    // Sorts by key and measures the columns again.
    virtual void Rearrange();
    virtual void DrawItemOn(QPainter &painter, int index, const QStyleOptionViewItem &option, const QRect &rect);

public: // columns
    // The fields of an item text, padded with empty fields to one more than the separators.
    QStringList SplitFields(const QString &text) const;
    // Each column as wide as its widest text in the list plus 4 pixels.
    std::vector<int> ColumnWidths() const;
    int ItemHeight() const;

signals:
    void OnSelect();
    void OnClick();
    void OnEnter();
    void OnExit();
    void OnDropDown();

public:
    void showPopup() override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void MarkColumnsDirty();
    void SelectSilently(int index);
    std::optional<int> IntKeyOf(int index) const;
    void TypeAhead();

    QString FSeparator = QStringLiteral(";");
    int FKeyIndex = 0;
    TEMRMLKeyType FKeyType = TEMRMLKeyType::ktInteger;
    std::function<void(QChar &)> FOnKeyPress;
    TKeySearcher FSearcher;
    mutable std::vector<int> FColumnWidths;
    mutable bool FColumnsDirty = true;
    bool FSilent = false;
};

} // namespace mirume
