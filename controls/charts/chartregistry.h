#pragma once

// Registers the four chart controls under their class identifiers.
class ChartRegistry {
 public:
  static void RegisterAll();
};
