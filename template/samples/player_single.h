#pragma once

#include "template/di/single_mono.h"

/// The injection sample's player: the scene's one player object, offered to In fields anywhere.
/// Each move steps its own object one unit per second of frame time along a world axis.
class PlayerSingle : public SingleMono {
 public:
  void MoveUp();     ///< along (0, 1, 0)
  void MoveDown();   ///< along (0, -1, 0)
  void MoveLeft();   ///< along (-1, 0, 0)
  void MoveRight();  ///< along (1, 0, 0)
};
