// Types one letter of the system's texts (a Windows-1252 byte) into a
// widget as a key press and release. QTest's own character clicks know only
// ASCII; accented letters and Ñ are sent with their text and the key code
// Qt gives them.
#pragma once

#include <QChar>
#include <QString>
#include <QTest>
#include <QWidget>

inline void typeLetter(QWidget* widget, char letter) {
  const QChar character = QChar::fromLatin1(letter);
  QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(character.toUpper().unicode()), QString(character),
                      Qt::NoModifier);
}
