#pragma once
// Photometry and colour science of the engine: radiance and luminance from
// RGB, CIE XYZ to linear RGB, spectra (41 samples, 380..780 nm in 10 nm steps)
// to RGB and back, and a wavelength-to-colour ramp for display.

#include "foundation/ORV_Color3.h"

// Samples of a spectrum: index i is 380 + 10 i nanometres.
constexpr int ORV_SPECTRUM_SAMPLES = 41;
constexpr float ORV_SPECTRUM_FIRST_NM = 380.0f;
constexpr float ORV_SPECTRUM_STEP_NM = 10.0f;

// Luminous efficacy in lumens per watt.
constexpr float ORV_LUMINOUS_EFFICACY = 179.0f;

// CIE 1931 2-degree standard observer x-bar, y-bar, z-bar at the spectrum's 41
// wavelengths, four published decimals times 10000. Entry 41 of each table is
// the sum of the first 41 (106836, 106856, 106770), the table's normaliser.
extern const float ORV_CIE_XBAR[ORV_SPECTRUM_SAMPLES + 1];
extern const float ORV_CIE_YBAR[ORV_SPECTRUM_SAMPLES + 1];
extern const float ORV_CIE_ZBAR[ORV_SPECTRUM_SAMPLES + 1];

// Basis spectra that Orv_RGBToSpectrum weights with the three components of
// its intermediate triple (row 0, 1, 2), at the spectrum's 41 wavelengths.
extern const float ORV_RGB2SPECTRUM_BASIS[3][ORV_SPECTRUM_SAMPLES];

// CIE XYZ to linear RGB, row-major: rgb[i] = sum over j of M[i][j] * xyz[j].
extern const float ORV_XYZ2RGBMAT[3][3];
// The same matrix in double precision, used by the engine's own conversions.
extern const double ORV_XYZ2RGBMAT_D[3][3];

// 0.263 r + 0.655 g + 0.082 b.
float Orv_RadianceFromSpectra(float r, float g, float b);
// 47.1 r + 117.2 g + 14.7 b (179 times the radiance weights, rounded).
float Orv_LuminanceFromSpectra(float r, float g, float b);
// 179 x.
float Orv_LuminanceFromRadiance(float x);
// x / 179.
float Orv_RadianceFromLuminance(float x);

// ORV_XYZ2RGBMAT times (x, y, z); negative results become 0.
ORV_Color3 Orv_XYZToRGB(float x, float y, float z);
// The same operation as Orv_XYZToRGB (the matrix times the argument, negatives
// set to 0). Orv_RGBToSpectrum's basis is built for this intermediate triple.
ORV_Color3 Orv_RGBToXYZ(float r, float g, float b);

// The spectrum s (ORV_SPECTRUM_SAMPLES values) integrated against the CIE
// tables, each normalised by its sum, then converted with Orv_XYZToRGB.
// A flat spectrum of ones gives about (1, 1, 1).
ORV_Color3 Orv_SpectrumToRGB(const float* s);
// Fills s (ORV_SPECTRUM_SAMPLES values) with a non-negative spectrum for c:
// the basis weighted with Orv_RGBToXYZ(c), divided by its peak when the peak
// exceeds 1. White (1, 1, 1) gives a flat spectrum of about 1.
void Orv_RGBToSpectrum(const ORV_Color3& c, float* s);

// A display colour for a wavelength in nm: a piecewise linear hue ramp over
// 380..780 nm with intensity falling off towards both ends, raised to the
// power 0.8; black outside the range.
ORV_Color3 Orv_WavelengthToRGB(float nm);
