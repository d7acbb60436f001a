// anim/turn4096.h — angles as integers in 1/4096 of a turn, looked up in tables of 4096 sines
// and cosines, and the three turns of a vector that place the top, its character and the camera.
// Qt-free, so the model and its tests share them with the renderer.
#pragma once

namespace mirume {

inline constexpr int StepsPerTurn = 4096;

struct TVector3
{
    double X = 0;
    double Y = 0;
    double Z = 0;
};

// Table look-ups; any integer angle is reduced into the table first (−1 is 4095).
double SinTurn(int angle);
double CosTurn(int angle);

// The turns by angle a, in the system's sign conventions:
// about the vertical axis    x' = x cos a − z sin a,  z' =  x sin a + z cos a
// about the X axis           y' = y cos a + z sin a,  z' = −y sin a + z cos a
// about the depth (Z) axis   x' = x cos a + y sin a,  y' = −x sin a + y cos a
TVector3 TurnAboutY(const TVector3 &v, int angle);
TVector3 TurnAboutX(const TVector3 &v, int angle);
TVector3 TurnAboutZ(const TVector3 &v, int angle);

} // namespace mirume
