// The shared vocabulary of the games: what the child learns (colours,
// shapes, letters, numbers, goods) and a few states used by several games.
// Every enumeration is 32-bit with fixed values: they are stored numbers
// (indexes into lists of sounds configured in scenes).
#pragma once

#include <cstdint>

namespace kudak {

enum class ColorType : int32_t {
  Abi = 0, Banafsh = 1, Zard = 2, Sabz = 3, Sepid = 4, Siah = 5, Soorati = 6, Toosi = 7, Ghermez = 8,
  Ghahveie = 9, Narengi = 10
};

enum class Side : int32_t { Left = -1, Right = 1 };

enum class ShapeType : int32_t {
  Circle = 0, Triangle = 1, Square = 2, Rectangle = 3, Diamond = 4, Hexagon = 5, Heart = 6, Star = 7, Oval = 8,
  Trapezius = 9, Parallelogram = 10
};

// Which piece of one shape type (or letter) within a composite figure.
enum class SegmentID : int32_t { Yekta = 0, _1 = 1, _2 = 2, _3 = 3, _4 = 4, _5 = 5, _6 = 6 };

// Where a piece lies: on its figure, or in slot 1..4 of the side tray.
enum class PositionIndex : int32_t { OnOriginalShape = 0, LM_1 = 1, LM_2 = 2, LM_3 = 3, LM_4 = 4 };

enum class Alphabet : int32_t {
  A = 0, B = 1, P = 2, T = 3, TH = 4, Jim = 5, Che = 6, He = 7, Khe = 8, D = 9, Zal = 10, R = 11, Ze = 12,
  Zhe = 13, Sin = 14, Shin = 15, Sad = 16, Zad = 17, Ta = 18, Za = 19, Ain = 20, Ghain = 21, F = 22, GH = 23,
  K = 24, G = 25, L = 26, M = 27, N = 28, Ha = 29, Ye = 30, V = 31
};

enum class Number : int32_t { One = 1, Two = 2, Three = 3, Four = 4, Five = 5, Six = 6, Seven = 7, Eight = 8, Nine = 9, Ten = 10 };

class Enums {
 public:
  // Fruits 0..18, vegetables 19..38.
  enum class Mive : int32_t {
    Anar = 0, Ananas = 1, Angoor = 2, Porteghal = 3, Tameshk = 4, TootFarangi = 5, ZardAloo = 6, Sib = 7,
    Talebi = 8, Kivi = 9, Golabi = 10, Gilas = 11, Limoo = 12, Moz = 13, Nargil = 14, Narengi = 15, Holoo = 16,
    Hendevane = 17, BlueBerry = 18, Bademjan = 19, Piaz = 20, Zorrat = 21, SibZamini = 22, Sir = 23,
    Shalgham = 24, FelfelDolme = 25, FelfelGhermez = 26, Gharch = 27, Kahoo = 28, Kadoo = 29, KadoTanbal = 30,
    Karafs = 31, KalamBorookli = 32, LoobiaSabz = 33, NokhodFarangi = 34, Goje = 35, Havij = 36, KalamPich = 37,
    Khiar = 38
  };
};

// Direction of a customer's walk: coming to the stall or leaving it.
enum class WalkMode : int32_t { Incomming = -1, Outcomming = 1 };

}  // namespace kudak
