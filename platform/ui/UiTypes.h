// The plain value types of the window layer: colours, rectangles, points (TPoint, from
// platform/base/Geometry.h), alignment, anchors, font styles, text layout, bevels, close actions
// and the event signatures. No behaviour lives here.
//
//   TRect r{9, 9, 311, 182};             // left, top, width, height
//   TAnchors a = akLeft | akTop | akRight;
//   TNotifyEvent onClick = MakeEvent(form, &TfrmMain::btnCloseClick);
//
// Colours are the platform's 0x00BBGGRR values; the values with the top byte 0xFF are system
// colours (clBtnFace) that a back end maps to the desktop's palette.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/Geometry.h"  // TPoint
#include "platform/base/Object.h"

using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clDefault = 0x20000000;  // "whatever the parent or the skin gives"

// A rectangle as the layout stores it: left and top relative to the parent's client area.
struct TRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// How a control is placed by its parent's align engine.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
using enum TAlign;

// The parent edges a control keeps its distance to when the parent is resized (alNone controls;
// aligned controls use the anchors across their free dimension, see AlignEngine.h).
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
constexpr TAnchors kDefaultAnchors = akLeft | akTop;
constexpr TAnchors kAllAnchors = akLeft | akTop | akRight | akBottom;

// Font styles, combined as bits.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// Vertical placement of a label's text inside its bounds.
enum class TTextLayout { tlTop, tlCenter, tlBottom };
using enum TTextLayout;

// A panel's bevel; a raised or lowered outer bevel takes one pixel on each side of the client
// area that the align engine fills.
enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
using enum TBevelCut;

// What closing a form does once its close event has run.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using enum TCloseAction;

// Where a form is placed when it is first shown.
enum class TPosition { poDesigned, poScreenCenter };
using enum TPosition;

// The title-bar buttons of a form.
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;

// The mouse cursor of the screen object: the usual one, or the busy one while the program works.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crHourGlass = -11;

using TNotifyEvent = std::function<void(TObject* sender)>;
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

// Binds a member function of the form to an event: MakeEvent(this, &TfrmMain::FormCreate).
template <class C>
TNotifyEvent MakeEvent(C* object, void (C::*handler)(TObject*)) {
  return [object, handler](TObject* sender) { (object->*handler)(sender); };
}
template <class C>
TCloseEvent MakeEvent(C* object, void (C::*handler)(TObject*, TCloseAction&)) {
  return [object, handler](TObject* sender, TCloseAction& action) {
    (object->*handler)(sender, action);
  };
}
