#include "project/trajectory/wind_area.h"

#include "engine/core/reflection.h"

ENGINE_REGISTER(WindArea, InjectedMono)
    .Field("strenght", &WindArea::strenght)       // strength
    .Field("_direction", &WindArea::_direction);  // world direction, not normalised
