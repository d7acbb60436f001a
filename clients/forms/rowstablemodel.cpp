// own
#include "clients/forms/rowstablemodel.h"

namespace mirume {

// Serves a view a flat table whose text is computed on demand: it keeps headers, a row count and a
// cell function, which data calls when the view asks for text. The owner replaces its rows first
// and then calls Reset with the new count, because views ask again once the reset ends.
TRowsTableModel::TRowsTableModel(QStringList headers, TCell cell, QList<int> rightAligned, QObject *parent)
    : QAbstractTableModel(parent), FHeaders(std::move(headers)), FCell(std::move(cell)),
      FRightAligned(std::move(rightAligned))
{
}

void TRowsTableModel::Reset(int rows)
{
    beginResetModel();
    FRows = rows;
    endResetModel();
}

// A cell has no children, so a valid parent must report zero rows.
int TRowsTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : FRows; }

int TRowsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FHeaders.size());
}

QVariant TRowsTableModel::data(const QModelIndex &index, int role) const
{
    // Keeps FCell from being called for a row at or past the current count.
    if (!index.isValid() || index.row() >= FRows)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (FRightAligned.contains(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    if (role != Qt::DisplayRole)
        return {};
    return FCell(index.row(), index.column());
}

QVariant TRowsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < FHeaders.size() ? QVariant(FHeaders[section]) : QVariant();
    return section + 1;
}

} // namespace mirume
