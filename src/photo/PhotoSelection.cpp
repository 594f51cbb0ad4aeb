/*
 * Holds the chosen photos as rows of text cells, works out their subtotals and turns them into
 * order lines. Figures stay text and are parsed by TextNumber whenever they are needed. add,
 * modify and editCell all pass through recompute, so a subtotal follows its line's quantity and
 * price; totals and orderLines then rely on the stored subtotal.
 */
#include "photo/PhotoSelection.h"

#include "store/TextNumber.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString subtotal(const QString& quantity, const QString& price) {
    // Quantity "3" at price "2.50" multiplies to 7.5, which money turns back into text.
    return TextNumber::money(TextNumber::leadingDouble(quantity) *
                             TextNumber::leadingDouble(price));
}

void recompute(PhotoLine& line) {
    line.at(PhotoLine::Subtotal) =
        subtotal(line.at(PhotoLine::Quantity), line.at(PhotoLine::Price));
}

bool isSane(const PhotoLine& line) {
    // The subtotal is checked as well, since two acceptable factors can still multiply to a figure
    // that is too large.
    for (const PhotoLine::Column column :
         {PhotoLine::Price, PhotoLine::Quantity, PhotoLine::Subtotal}) {
        if (!TextNumber::isSaneFigure(TextNumber::leadingDouble(line.at(column))))
            return false;
    }
    return true;
}

void setProduct(PhotoLine& line, const PhotoProduct& product, const QString& quantity) {
    line.at(PhotoLine::Category) = product.category;
    line.at(PhotoLine::Business) = product.business;
    line.at(PhotoLine::Unit) = product.unit;
    line.at(PhotoLine::Price) = product.price;
    line.at(PhotoLine::Quantity) = quantity;
    recompute(line);
}

} // namespace

QString PhotoLine::sourcePath() const {
    // The shown name is lower case and may not open on a case-sensitive file system, so it serves
    // only when no disk name was given.
    return QDir(at(Folder)).filePath(fileName.isEmpty() ? at(Name) : fileName);
}

// Unit and price are not compared, so a line whose price was edited still counts as the same
// product. Returns the first match, or -1.
int PhotoSelection::find(const QString& name, const QString& folder,
                         const PhotoProduct& product) const {
    for (int row = 0; row < lineCount(); ++row) {
        const PhotoLine& line = m_lines.at(row);
        if (line.at(PhotoLine::Name) == name && line.at(PhotoLine::Category) == product.category &&
            line.at(PhotoLine::Business) == product.business &&
            line.at(PhotoLine::Folder) == folder)
            return row;
    }
    return -1;
}

int PhotoSelection::add(const QString& name, const QString& fileName, const QString& folder,
                        const PhotoProduct& product, const QString& quantity) {
    const int found = find(name, folder, product);
    if (found >= 0) {
        PhotoLine& line = m_lines[found];
        // An existing line ignores `quantity` and keeps its own unit and price: "2" becomes "3",
        // and at a price of 10 the subtotal goes from 20 to 30.
        line.at(PhotoLine::Quantity) =
            TextNumber::whole(TextNumber::leadingInt(line.at(PhotoLine::Quantity)) + 1);
        recompute(line);
        return found;
    }
    PhotoLine line;
    line.fileName = fileName;
    line.at(PhotoLine::Number) = TextNumber::whole(lineCount() + 1);
    line.at(PhotoLine::Name) = name;
    line.at(PhotoLine::Folder) = folder;
    setProduct(line, product, quantity);
    m_lines.append(line);
    return lineCount() - 1;
}

// A row out of range is ignored, so a caller with no focused line may pass -1.
void PhotoSelection::modify(int row, const PhotoProduct& product, const QString& quantity) {
    if (row >= 0 && row < lineCount())
        setProduct(m_lines[row], product, quantity);
}

PhotoSelection::Edit PhotoSelection::editCell(int row, PhotoLine::Column column,
                                              const QString& text) {
    // The number cell cannot be edited, and retyping the same text is no change.
    if (row < 0 || row >= lineCount() || column <= PhotoLine::Number ||
        column >= PhotoLine::ColumnCount || m_lines[row].at(column) == text)
        return Edit::Unchanged;
    // The edit is tried on a copy, so a refusal leaves the stored line untouched.
    PhotoLine edited = m_lines[row];
    edited.at(column) = text;
    recompute(edited);
    // recompute replaces whatever was typed as the subtotal: "5" typed over the subtotal of 2
    // pieces at 3 is worked out to 6 again, which leaves all cells as they were.
    if (edited.cells == m_lines[row].cells)
        return Edit::Unchanged;
    if (!isSane(edited))
        return Edit::Refused;
    m_lines[row] = std::move(edited);
    return Edit::Changed;
}

void PhotoSelection::remove(int row) {
    if (row >= 0 && row < lineCount())
        m_lines.removeAt(row);
}

PhotoSelection::Totals PhotoSelection::totals() const {
    // No lines give the plain "0" texts that Totals starts with, not a formatted amount.
    if (m_lines.isEmpty())
        return {};
    int quantity = 0;
    double amount = 0;
    for (const PhotoLine& line : m_lines) {
        quantity += TextNumber::leadingInt(line.at(PhotoLine::Quantity));
        // Adds the stored subtotals rather than multiplying again, so the total agrees with the
        // figures shown in the lines.
        amount += TextNumber::leadingDouble(line.at(PhotoLine::Subtotal));
    }
    return Totals{TextNumber::whole(quantity), TextNumber::money(amount)};
}

QList<OrderLine> PhotoSelection::orderLines() const {
    QList<OrderLine> lines;
    for (const PhotoLine& photo : m_lines) {
        OrderLine line;
        line.at(OrderLine::Category) = photo.at(PhotoLine::Category);
        line.at(OrderLine::Business) = photo.at(PhotoLine::Business);
        line.at(OrderLine::Unit) = photo.at(PhotoLine::Unit);
        line.at(OrderLine::Price) = photo.at(PhotoLine::Price);
        line.at(OrderLine::Quantity) = photo.at(PhotoLine::Quantity);
        line.at(OrderLine::Subtotal) = photo.at(PhotoLine::Subtotal);
        // Only the last level of the folder is kept: "/photos/wedding" and "a.jpg" give
        // "wedding/a.jpg", with a backslash on Windows.
        const QString lastFolder = QFileInfo(photo.at(PhotoLine::Folder)).fileName();
        line.at(OrderLine::Remark) =
            QDir::toNativeSeparators(lastFolder + u'/' + photo.at(PhotoLine::Name));
        lines.append(line);
    }
    return lines;
}
