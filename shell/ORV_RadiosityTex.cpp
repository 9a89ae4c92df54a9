#include "shell/ORV_RadiosityTex.h"

#include "host/BitmapTex.h"

void ORV_RadiosityTex::SetBitmapFile(const std::string& name) {
  auto* bitmap = new BitmapTex;
  bitmap->SetMapName(name);
  bitmap->SetMapChannel(GetMapChannel());
  SetMap(bitmap);
}

AColor ORV_RadiosityTex::EvalColor(ShadeContext& sc) {
  return GetMap() ? GetMap()->EvalColor(sc) : AColor(Values(sc.CurTime()).m_Diffuse, 1.0f);
}
