#pragma once
// The host's colour values: Color (r, g, b floats) and AColor (with alpha), and
// the conversions between RGB and hue-saturation-value.

class Color {
 public:
  float r = 0, g = 0, b = 0;
  Color() = default;
  Color(float ar, float ag, float ab) : r(ar), g(ag), b(ab) {}
  float& operator[](int i) { return (&r)[i]; }
  float operator[](int i) const { return (&r)[i]; }
  Color operator+(const Color& c) const { return {r + c.r, g + c.g, b + c.b}; }
  Color operator-(const Color& c) const { return {r - c.r, g - c.g, b - c.b}; }
  Color operator*(const Color& c) const { return {r * c.r, g * c.g, b * c.b}; }
  Color operator*(float s) const { return {r * s, g * s, b * s}; }
  Color operator/(float s) const { return {r / s, g / s, b / s}; }
  Color& operator+=(const Color& c) {
    r += c.r;
    g += c.g;
    b += c.b;
    return *this;
  }
  Color& operator-=(const Color& c) {
    r -= c.r;
    g -= c.g;
    b -= c.b;
    return *this;
  }
  Color& operator*=(const Color& c) {
    r *= c.r;
    g *= c.g;
    b *= c.b;
    return *this;
  }
  Color& operator*=(float s) {
    r *= s;
    g *= s;
    b *= s;
    return *this;
  }
  bool operator==(const Color& c) const { return r == c.r && g == c.g && b == c.b; }
  bool operator!=(const Color& c) const { return !(*this == c); }
  void Black() { r = g = b = 0.0f; }
  void White() { r = g = b = 1.0f; }
};

inline Color operator*(float s, const Color& c) { return c * s; }

class AColor {
 public:
  float r = 0, g = 0, b = 0, a = 0;
  AColor() = default;
  AColor(float ar, float ag, float ab, float aa = 1.0f) : r(ar), g(ag), b(ab), a(aa) {}
  explicit AColor(const Color& c, float aa = 1.0f) : r(c.r), g(c.g), b(c.b), a(aa) {}
  float& operator[](int i) { return (&r)[i]; }
  float operator[](int i) const { return (&r)[i]; }
  explicit operator Color() const { return {r, g, b}; }
  AColor operator+(const AColor& c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
  AColor operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  bool operator==(const AColor& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
};

// RGB in [0, 1] to HSV: hue in [0, 1) (a sixth per primary/secondary colour,
// red at 0), saturation and value in [0, 1]. Grey has hue 0 and saturation 0.
Color RGBtoHSV(const Color& rgb);
// The inverse of RGBtoHSV; a hue outside [0, 1) wraps around.
Color HSVtoRGB(const Color& hsv);
