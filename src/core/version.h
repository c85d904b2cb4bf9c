// MORVA's version, as the exported files and "morva-export --version" show it.
#pragma once

namespace morva {

constexpr char kMorvaVersion[] = "1.1";

}  // namespace morva
