#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QWidget;

// The rows of a long list: every row has an item of its final height from the start, but only the
// rows around the one in view hold a real widget; the others hold a light placeholder. Also keeps the
// list's trailing filler and its bottom loading row. GUI thread only.
class ZEBLazyRows : public QObject
{
    Q_OBJECT
public:
    // Real rows made while a load appends, and how far around the row in view rows are made and kept.
    static constexpr int kInitialRows = 10;
    static constexpr int kWindow = 9;
    static constexpr int kKeep = 20;

    using RowFactory = std::function<QWidget*(int index)>;
    using PlaceholderFactory = std::function<QWidget*(int index)>;

    ZEBLazyRows(QListWidget* list, int width, RowFactory makeRow, PlaceholderFactory makePlaceholder,
                QObject* parent = nullptr);

    // Appends the item of the next row with this height: a real row while fewer than kInitialRows
    // exist, else a placeholder. Returns the row index.
    int append(int height);
    // Real rows from c to c + kWindow and down to c − kWindow; when more than kKeep exist, those outside
    // c ± (kWindow + 1) go back to placeholders.
    void showAround(int c);

    int count() const { return m_items.size(); }
    int rowsHeight() const { return m_rowsHeight; }
    int realCount() const { return m_real.size(); }
    bool isBuilt(int index) const { return m_real.contains(index); }
    QWidget* rowWidget(int index) const { return m_real.value(index); }
    QListWidgetItem* item(int index) const { return m_items.value(index); }
    // The row of an item, −1 for the header, the filler, the loading row or an unknown item.
    int indexOf(const QListWidgetItem* item) const;

    // The blank item at the end that keeps the list scrollable; h ≤ 0 adds none.
    void addFiller(int width, int height, bool clickable);
    bool hasFiller() const { return m_filler != nullptr; }
    void removeFiller();
    // The spinner row above the filler while a further page loads.
    void addLoadingRow(int width, const QString& style);
    bool hasLoadingRow() const { return m_loadingRow != nullptr; }
    void removeLoadingRow();

private:
    void makeReal(int index);
    void makePlaceholder(int index);
    void removeItem(QListWidgetItem*& item);

    QPointer<QListWidget> m_list;
    int m_width;
    RowFactory m_makeRow;
    PlaceholderFactory m_makePlaceholder;
    QList<QListWidgetItem*> m_items;
    QList<int> m_heights;
    QMap<int, QWidget*> m_real;
    int m_rowsHeight = 0;
    QListWidgetItem* m_filler = nullptr;
    QListWidgetItem* m_loadingRow = nullptr;
};
