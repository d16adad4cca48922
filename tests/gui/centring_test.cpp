#include "gui/centring.h"

#include <gtest/gtest.h>

namespace {

// A frame of 550 x 332 on desktops of one or two screens: side by side,
// stacked, or with the second left of the primary (negative coordinates).
TEST(Centring, TheFrameIsCentredOnTheScreenThatHoldsThePoint) {
  const QRect primary(0, 0, 1920, 1080);
  struct Case {
    const char* desktop;
    QList<QRect> screens;
    QPoint point;
    QPoint corner;
  };
  const Case cases[] = {
      {"one screen", {primary}, {100, 100}, {684, 373}},
      {"right of the primary", {primary, QRect(1920, 0, 1280, 1024)}, {2500, 500}, {2284, 345}},
      {"right, the point on the primary", {primary, QRect(1920, 0, 1280, 1024)}, {1919, 1079}, {684, 373}},
      {"left of the primary", {primary, QRect(-1280, 0, 1280, 1024)}, {-100, 10}, {-916, 345}},
      {"below the primary", {primary, QRect(0, 1080, 1920, 1080)}, {10, 1500}, {684, 1453}},
      {"the point off every screen", {primary, QRect(1920, 0, 1280, 1024)}, {2000, 1050}, {684, 373}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gui::centredCorner(QSize(550, 332), gui::screenHolding(c.screens, c.point)), c.corner) << c.desktop;
}

}  // namespace
