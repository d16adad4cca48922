// The one place where the system's Windows-1252 texts meet Qt's Unicode.
// Internal to the toolkit.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <string>

#include "gui/definitions.h"
#include "runtime/codepage.h"

namespace gui {

inline QString toQt(const std::string& cp1252) { return QString::fromStdString(rt::cp1252ToUtf8(cp1252)); }
inline std::string fromQt(const QString& text) { return rt::utf8ToCp1252(text.toStdString()); }

// Window titles as given: Qt takes "[*]" in a title as the place of its
// modified mark and drops it, unless it is doubled.
inline QString titleToQt(const std::string& cp1252) {
  return toQt(cp1252).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}
inline std::string titleFromQt(const QString& title) {
  return fromQt(QString(title).replace(QStringLiteral("[*][*]"), QStringLiteral("[*]")));
}

inline QColor toQt(const Color& color) { return QColor(color.red, color.green, color.blue); }
inline Color fromQt(const QColor& color) { return Color{color.red(), color.green(), color.blue()}; }

// `font` over `base`: an empty name or a zero size keeps base's.
QFont toQt(const Font& font, const QFont& base);

}  // namespace gui
