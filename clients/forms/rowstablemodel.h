// clients/forms/rowstablemodel.h — a read-only table for a view: headers and a function that
// gives a cell's text, so a list of thousands of rows costs nothing until it is painted.
#pragma once

// Qt
#include <QAbstractTableModel>
#include <QStringList>

// std
#include <functional>

namespace mirume {

class TRowsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using TCell = std::function<QString(int row, int column)>;
    // Columns in rightAligned hold numbers and line up on the right.
    TRowsTableModel(QStringList headers, TCell cell, QList<int> rightAligned, QObject *parent = nullptr);
    // The rows were replaced: the view asks again.
    void Reset(int rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList FHeaders;
    TCell FCell;
    QList<int> FRightAligned;
    int FRows = 0;
};

} // namespace mirume
