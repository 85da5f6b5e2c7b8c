/*
 * Connects SDL2 to the GUI core. StartDisplay checks that a desktop session is reachable and opens
 * a window sized to the screen times an integer scale, with a streaming texture of the screen's
 * own size. It then installs an SdlDisplay as the display backend, which owns those SDL objects
 * from then on. The core calls Present to copy the screen surface to the window and Wait to block.
 * Wait pumps SDL events, turning left-button presses, motion, typed text and a few keys into
 * injected screen input, and it reports tap-and-hold itself from the press time and movement.
 */
#include "platform/gui/sdl/sdl_display.h"

#include <SDL.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/gui/core/cursor.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/display/screen.h"

namespace gui::sdl {
namespace {

// Compared in screen pixels after dividing by the scale, so at scale 2 a move of 10 window pixels
// becomes 5 screen pixels, and that press can no longer become a tap-and-hold.
constexpr int kMoveSlop = 4;  // screen pixels a held press may wander

// Owns the window, renderer and texture handed over by StartDisplay; the destructor frees them
// texture first and then ends SDL with SDL_Quit.
class SdlDisplay : public DisplayBackend {
 public:
  SdlDisplay(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture, int scale)
      : window_(window), renderer_(renderer), texture_(texture), scale_(scale) {}
  ~SdlDisplay() override {
    if (busy_cursor_ != nullptr) SDL_FreeCursor(busy_cursor_);
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // The damage rectangle is ignored. Each call uploads the whole surface into the screen-sized
  // texture, and the renderer stretches it over the whole window, which is what applies the scale.
  void Present(const gfx::Surface& screen, const RECT& /*damage*/) override {
    SDL_UpdateTexture(texture_, nullptr, screen.Data(), screen.StrideBytes());
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    ShowCursorKind();
  }

  // Returns once SDL events produced input, once any fd is readable, or once timeout_ms has
  // passed; a negative timeout never expires. SDL events cannot be polled together with the fds,
  // so the loop alternates between pumping events and polling the fds for at most 10 ms. For
  // example, a timeout of 25 polls for 10, 10 and then 5 ms.
  void Wait(int timeout_ms, const std::vector<int>& fds) override {
    const auto start = std::chrono::steady_clock::now();
    ShowCursorKind();
    for (;;) {
      if (PumpEvents()) return;
      int slice = 10;
      if (timeout_ms >= 0) {
        const int elapsed = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        if (elapsed >= timeout_ms) return;
        slice = std::min(slice, timeout_ms - elapsed);
      }
      std::vector<pollfd> p;
      for (int fd : fds) p.push_back(pollfd{fd, POLLIN, 0});
      // A timeout or an error (0 or -1) goes back round to check SDL again.
      if (poll(p.data(), p.size(), slice) > 0) return;
    }
  }

 private:
  // The desktop's busy pointer while a program shows the wait cursor.
  void ShowCursorKind() {
    const bool busy = IsWaitCursorShown();
    // SDL's cursor is only touched when the wait state flips; the busy cursor is created on first
    // need and kept until destruction.
    if (busy == busy_shown_) return;
    if (busy && busy_cursor_ == nullptr) busy_cursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    SDL_SetCursor(busy ? busy_cursor_ : SDL_GetDefaultCursor());
    busy_shown_ = busy;
  }

  // Integer division by the scale: at scale 2, window point (7, 9) is screen point (3, 4).
  POINT ToScreen(int x, int y) const { return POINT{x / scale_, y / scale_}; }

  // Turns pending SDL events into screen input; true when any arrived.
  bool PumpEvents() {
    bool any = false;
    SDL_Event e;
    // Drains every queued event before returning, so one call can inject several inputs.
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          PostQuitMessage(0);
          any = true;
          break;
        // Only the left button makes taps. A new press clears held_, so the hold timer starts
        // again from this press.
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) {
            down_ = true;
            held_ = false;
            down_at_ = ToScreen(e.button.x, e.button.y);
            down_time_ = SDL_GetTicks();
            InjectInput(InputKind::kDown, down_at_);
            any = true;
          }
          break;
        case SDL_MOUSEMOTION:
          // Motion with no press in progress is dropped. Once the pointer leaves the slop square,
          // held_ rules out a hold for this press, but moves keep flowing.
          if (down_) {
            const POINT p = ToScreen(e.motion.x, e.motion.y);
            if (std::abs(p.x - down_at_.x) > kMoveSlop || std::abs(p.y - down_at_.y) > kMoveSlop) held_ = true;
            InjectInput(InputKind::kMove, p);
            any = true;
          }
          break;
        case SDL_MOUSEBUTTONUP:
          // A release with no matching left press is dropped.
          if (e.button.button == SDL_BUTTON_LEFT && down_) {
            down_ = false;
            InjectInput(InputKind::kUp, ToScreen(e.button.x, e.button.y));
            any = true;
          }
          break;
        case SDL_TEXTINPUT: {
          // Each char16_t unit of the converted text becomes its own kChar input.
          for (char16_t c : Utf8ToWide(e.text.text)) InjectInput(InputKind::kChar, POINT{}, c);
          any = true;
          break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          // Keys that KeyOf maps to 0 are dropped; typed characters arrive separately as
          // SDL_TEXTINPUT, because StartDisplay turned text input on.
          const UINT vk = KeyOf(e.key.keysym.sym);
          if (vk != 0) {
            InjectInput(e.type == SDL_KEYDOWN ? InputKind::kKeyDown : InputKind::kKeyUp, POINT{}, vk);
            any = true;
          }
          break;
        }
        case SDL_WINDOWEVENT:
          // Redraws the whole screen when the window is exposed; this does not count as input.
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            Present(*ScreenSurface(), RECT{0, 0, ScreenSize().cx, ScreenSize().cy});
          }
          break;
        default:
          break;
      }
    }
    // A press held still long enough is a tap-and-hold.
    if (down_ && !held_ && SDL_GetTicks() - down_time_ >= static_cast<Uint32>(kTapAndHoldMs)) {
      // held_ makes the hold fire once per press. The check only runs when events are pumped from
      // Wait, so the hold arrives at the first pump after kTapAndHoldMs.
      held_ = true;
      InjectInput(InputKind::kHold, down_at_);
      any = true;
    }
    return any;
  }

  // Maps the keys the GUI handles to virtual-key codes: both Enter keys give VK_RETURN, both shift
  // keys VK_SHIFT, and anything else 0.
  static UINT KeyOf(SDL_Keycode key) {
    switch (key) {
      case SDLK_BACKSPACE: return VK_BACK;
      case SDLK_TAB: return VK_TAB;
      case SDLK_RETURN:
      case SDLK_KP_ENTER: return VK_RETURN;
      case SDLK_ESCAPE: return VK_ESCAPE;
      case SDLK_LEFT: return VK_LEFT;
      case SDLK_RIGHT: return VK_RIGHT;
      case SDLK_UP: return VK_UP;
      case SDLK_DOWN: return VK_DOWN;
      case SDLK_HOME: return VK_HOME;
      case SDLK_END: return VK_END;
      case SDLK_DELETE: return VK_DELETE;
      case SDLK_PAGEUP: return VK_PRIOR;
      case SDLK_PAGEDOWN: return VK_NEXT;
      case SDLK_LSHIFT:
      case SDLK_RSHIFT: return VK_SHIFT;
      default: return 0;
    }
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  int scale_;
  SDL_Cursor* busy_cursor_ = nullptr;
  // What the SDL cursor currently shows, so that SDL_SetCursor runs only on a change.
  bool busy_shown_ = false;
  // True while a left press is in progress.
  bool down_ = false;
  // Set once this press has moved past kMoveSlop or already produced its hold; either way no
  // further hold fires.
  bool held_ = false;
  // Screen position of the press, which is also where the hold is reported.
  POINT down_at_;
  // SDL_GetTicks at the press; the unsigned subtraction in the hold check stays right across tick
  // wraparound.
  Uint32 down_time_ = 0;
};

}  // namespace

// Checks run cheapest first: the environment, SDL_Init, the video driver, then the window,
// renderer and texture. Every failure after SDL_Init destroys what was created and calls SDL_Quit,
// so a false return leaves SDL shut down.
bool StartDisplay(int scale, std::string* error) {
  const auto is_set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0;
  };
  // Setting SDL_VIDEODRIVER counts as asking for a driver explicitly, so it passes this check even
  // without DISPLAY or WAYLAND_DISPLAY.
  if (!is_set("DISPLAY") && !is_set("WAYLAND_DISPLAY") && !is_set("SDL_VIDEODRIVER")) {
    if (error != nullptr) *error = "no desktop session: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    if (error != nullptr) *error = SDL_GetError();
    return false;
  }
  // Without a desktop SDL falls back to drawing into memory, where nobody
  // would see the window; that counts as no display unless it was asked for.
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !is_set("SDL_VIDEODRIVER")) {
    if (error != nullptr) *error = "the desktop session could not be reached";
    SDL_Quit();
    return false;
  }
  const SIZE screen = ScreenSize();
  // The window is the screen size times the scale while the texture stays at the screen size; for
  // example, a 240x320 screen at scale 2 gives a 480x640 window.
  SDL_Window* window = SDL_CreateWindow(IsDesktopScreen() ? "Desktop" : "Handheld", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, screen.cx * scale, screen.cy * scale, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                 SDL_TEXTUREACCESS_STREAMING, screen.cx, screen.cy)
                                             : nullptr;
  if (texture == nullptr) {
    if (error != nullptr) *error = SDL_GetError();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
    return false;
  }
  // Turns on SDL_TEXTINPUT events, which are the only way characters reach kChar input.
  SDL_StartTextInput();
  // From here on the backend owns the SDL objects and shuts SDL down when it is destroyed.
  SetDisplayBackend(std::make_unique<SdlDisplay>(window, renderer, texture, scale));
  return true;
}

}  // namespace gui::sdl
