#include "gui/tool_tips.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

#include "gui/widgets.h"

namespace gui {

namespace {

// Stands in for QWidget's own handling of the tooltip request, with the
// text escaped so that Qt's guess finds nothing to interpret. Qt's own
// dialogs keep their tooltips as Qt wrote them.
class LiteralToolTips : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->toolTip().isEmpty() || !dynamic_cast<WindowWidget*>(widget->window())) return false;
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), literalToolTip(widget->toolTip()), widget, QRect(),
                       widget->toolTipDuration());
    event->accept();
    return true;
  }
};

}  // namespace

QString literalToolTip(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;
  // Spaces and line breaks stay as they are, as in a plain tooltip.
  return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

void showToolTipsAsWritten() {
  static LiteralToolTips* filter = nullptr;
  if (filter) return;
  filter = new LiteralToolTips(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace gui
