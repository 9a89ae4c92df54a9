#pragma once
// An integer 2D point: a pixel position.

class IPoint2 {
 public:
  int x = 0, y = 0;
  IPoint2() = default;
  IPoint2(int ax, int ay) : x(ax), y(ay) {}
  bool operator==(const IPoint2& b) const { return x == b.x && y == b.y; }
};
