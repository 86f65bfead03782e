#pragma once

#include "platform/ui/View.h"

#include <QImage>

// A table row. Put custom subviews into contentView(); the standard styles
// lay out textLabel / detailTextLabel / imageView (each made on first use).
// Cells are reused: override prepareForReuse to reset what a data source sets.

namespace platform {

class Button;
class ImageView;
class Label;

class TableViewCell : public View {
    Q_OBJECT
public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class Accessory { None, DisclosureIndicator, Checkmark };
    enum class SelectionStyle { None, Gray };
    enum class EditingStyle { None, Delete, Insert };

    explicit TableViewCell(Style style = Style::Default, const QString& reuseIdentifier = QString(),
                           QWidget* parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    Style style() const { return m_style; }
    QWidget* contentView() const { return m_content; }
    Label* textLabel();
    Label* detailTextLabel();
    ImageView* imageView();

    void setAccessoryType(Accessory accessory);
    Accessory accessoryType() const { return m_accessory; }
    // A view shown at the right end in place of the accessory type (adopted).
    void setAccessoryView(QWidget* view);
    QWidget* accessoryView() const { return m_accessoryView; }
    void setSelectionStyle(SelectionStyle style) { m_selectionStyle = style; }
    // Drawn over the whole cell while selected or highlighted, in place of the
    // plain selection colour (a null image restores the colour).
    void setSelectedBackgroundImage(const QImage& image);
    SelectionStyle selectionStyle() const { return m_selectionStyle; }

    void setSelected(bool selected, bool animated = false);
    bool isSelected() const { return m_selected; }
    void setHighlighted(bool highlighted, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }

    // Drawn by the table: the bottom hairline from left (points) to the right edge.
    void setSeparator(bool visible, const QColor& color, double left);
    // Editing: a delete control at the left; the red confirmation at the right.
    void setEditingMode(bool editing);
    bool isEditingMode() const { return m_editing; }
    void showDeleteConfirmation(const QString& title);
    void hideDeleteConfirmation();
    bool isShowingDeleteConfirmation() const { return m_deleteButton != nullptr; }

    virtual void prepareForReuse() {}

signals:
    void deleteControlTapped();
    void deleteConfirmed();

protected:
    void layoutSubviews() override;
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    QString m_reuseIdentifier;
    QWidget* m_content = nullptr;
    Label* m_text = nullptr;
    Label* m_detail = nullptr;
    ImageView* m_image = nullptr;
    QWidget* m_accessoryView = nullptr;
    Button* m_deleteControl = nullptr;
    Button* m_deleteButton = nullptr;
    Accessory m_accessory = Accessory::None;
    SelectionStyle m_selectionStyle = SelectionStyle::Gray;
    QColor m_separatorColor;
    QImage m_selectedBackground;
    double m_separatorLeft = 15;
    bool m_separator = false;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_editing = false;
};

} // namespace platform
