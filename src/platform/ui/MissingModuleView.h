#pragma once

#include "platform/ui/View.h"

#include <QPointer>

namespace platform {

class Label;

// Stands where a component's view would be when its plugin could not be
// loaded: says so in the user's language, with the loader's reason below for
// whoever installs the app. Fills its parent.
class MissingModuleView : public View {
    Q_OBJECT
public:
    MissingModuleView(const QString& reason, QWidget* parent);

    QString reason() const;

protected:
    void layoutSubviews() override;

private:
    QPointer<Label> m_title;
    QPointer<Label> m_reason;
};

} // namespace platform
