// The SDL2 window: the visible page scaled to a 4:3 picture (letterboxed when the window has
// another shape), presented from the idle routine when the page changed, at most 60 times a second;
// keys turned into key texts (with key repeat); tones as square waves through SDL audio.
#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"
#include "platform/pointer.h"
#include "platform/screen.h"
#include "platform/sound.h"

namespace {

constexpr int kPictureW = 1280, kPictureH = 960;
constexpr size_t kKeyBuffer = 16;  // like the PC's type-ahead buffer: held keys never pile up

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
uint64_t presentedChanges = ~uint64_t(0);
double lastPresent = -1;
bool cursorPhase = false;
bool swallowText = false;
int displayFd = -1;  // the display connection, watched by the idle so an event ends its sleep
std::vector<uint32_t> frame(size_t(kScreenW) * kScreenH);

struct WindowKeys : KeySource {
  std::deque<std::string> keys;
  std::string Next() override {
    window_detail::Pump();
    if (keys.empty()) return {};
    std::string k = std::move(keys.front());
    keys.pop_front();
    return k;
  }
  void Add(std::string k) {
    if (keys.size() < kKeyBuffer) keys.push_back(std::move(k));
  }
} windowKeys;

double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Audio: a queue of square-wave tones played one after another by SDL's callback.
SDL_AudioDeviceID audio = 0;
int audioRate = 44100;
struct QueuedTone {
  double hz;
  long samples;
};
std::deque<QueuedTone> tones;  // guarded by the audio device lock
double phase = 0;

void AudioCallback(void*, Uint8* stream, int len) {
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int n = len / 2;
  for (int i = 0; i < n; ++i) {
    int16_t v = 0;
    while (!tones.empty() && tones.front().samples <= 0) tones.pop_front(), phase = 0;
    if (!tones.empty()) {
      QueuedTone& t = tones.front();
      if (t.hz > 0) {
        phase += t.hz / audioRate;
        if (phase >= 1) phase -= 1;
        v = phase < 0.5 ? 3000 : -3000;
      }
      --t.samples;
    }
    out[i] = v;
  }
}

void PlayTone(float hz, float ticks) {
  if (!audio || ticks <= 0) return;
  // Below 37 Hz, or at the edge of hearing (the Morse rests are 20000 Hz), the classic SOUND was
  // silent: a rest of the same length. A square wave that high would only alias into a whine.
  const double f = (hz >= 37 && hz < 15000) ? hz : 0;
  const long samples = long(ticks / kTicksPerSecond * audioRate);
  SDL_LockAudioDevice(audio);
  long queued = 0;
  for (const auto& t : tones) queued += t.samples;
  if (queued < 30L * audioRate) tones.push_back({f, samples});  // at most 30 s waiting
  SDL_UnlockAudioDevice(audio);
}

// The sound libraries complain on stderr when the machine has no sound card; that is no error
// here (the tones are simply not heard), so their words go nowhere while the device is opened.
struct QuietStderr {
  int saved = -1;
  QuietStderr() {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0) return;
    saved = dup(STDERR_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
  }
  ~QuietStderr() {
    if (saved < 0) return;
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
};

void OpenAudio() {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound card: silent, never an error
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = AudioCallback;
  audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!audio) return;
  audioRate = have.freq;
  SetToneSink(PlayTone);
  SDL_PauseAudioDevice(audio, 0);
}

void Present() {
  PageToRgb(screen.visible, frame.data(), kScreenW, kScreenH);
  // The text cursor blinks as an underline in its cell while shown on the active page.
  if (screen.cursorShown && cursorPhase && screen.active == screen.visible) {
    const int h = RowHeight();
    const int col = std::min(screen.curCol, kTextCols);
    const int x0 = (col - 1) * 8, y0 = screen.curRow * h - 2;
    const uint32_t c = PaletteRgb(screen.textFg);
    for (int y = y0; y < y0 + 2; ++y)
      for (int x = x0; x < x0 + 8; ++x)
        if (x >= 0 && x < kScreenW && y >= 0 && y < kScreenH) frame[size_t(y) * kScreenW + x] = c;
  }
  SDL_UpdateTexture(texture, nullptr, frame.data(), kScreenW * 4);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

// A pointer position in picture pixels to the canvas pixel under it; false off the picture.
bool MovePointer(int px, int py) {
  if (px < 0 || py < 0 || px >= kPictureW || py >= kPictureH) return false;
  PushPointer({PointerEvent::Move, px * kScreenW / kPictureW, py * kScreenH / kPictureH});
  return true;
}

}  // namespace

namespace window_detail {

bool Open() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "velt: %s\n", SDL_GetError());
    return false;
  }
  // With no display SDL falls back to drivers that draw into memory: the window would be there
  // for nobody to see or type into. Those count only when SDL_VIDEODRIVER asks for them.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (!asked || !*asked) &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    SDL_Quit();
    return false;
  }
  // The picture is 1280x960 when the desktop has room, else the largest 4:3 size that fits.
  int w = kPictureW, h = kPictureH;
  SDL_DisplayMode dm;
  if (SDL_GetDesktopDisplayMode(0, &dm) == 0) {
    while ((w > dm.w || h > dm.h - 40) && w > 640) w -= 160, h -= 120;
  }
  window = SDL_CreateWindow("VELT", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            SDL_WINDOW_RESIZABLE);
  if (!window) {
    std::fprintf(stderr, "velt: %s\n", SDL_GetError());
    SDL_Quit();
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "velt: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    window = nullptr;
    SDL_Quit();
    return false;
  }
  // A logical 4:3 size keeps the aspect when the window is resized (black bars at the sides).
  SDL_RenderSetLogicalSize(renderer, kPictureW, kPictureH);
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              kScreenW, kScreenH);
  SDL_StartTextInput();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
#if defined(SDL_VIDEO_DRIVER_X11)
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    displayFd = ConnectionNumber(info.info.x11.display);
    AddIdleFd(displayFd);
  }
#endif
  OpenAudio();
  UseKeySource(&windowKeys);
  presentedChanges = ~uint64_t(0);
  Present();
  return true;
}

void Hide(bool hidden) {
  if (!window) return;
  if (hidden) {
    SDL_HideWindow(window);
  } else {
    SDL_ShowWindow(window);
    presentedChanges = ~uint64_t(0);  // present again at the next pump
  }
}

void Close() {
  SetToneSink(nullptr);
  UseKeySource(nullptr);
  if (audio) SDL_CloseAudioDevice(audio), audio = 0;
  if (texture) SDL_DestroyTexture(texture), texture = nullptr;
  if (renderer) SDL_DestroyRenderer(renderer), renderer = nullptr;
  if (window) SDL_DestroyWindow(window), window = nullptr;
  if (displayFd >= 0) RemoveIdleFd(displayFd), displayFd = -1;
  SDL_Quit();
}

void Pump() {
  if (!window) return;
  bool exposed = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) RequestQuit();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          exposed = true;
        }
        break;
      case SDL_KEYDOWN: {
        // Repeats of a held key come as further key-down events and count as keys.
        const int mod = e.key.keysym.mod;
        std::string k = SdlKeyText(e.key.keysym.sym, mod);
        swallowText = !k.empty() && SdlKeySwallowsText(mod);
        if (!k.empty()) windowKeys.Add(std::move(k));
        break;
      }
      case SDL_TEXTINPUT: {
        if (swallowText) {
          swallowText = false;
          break;
        }
        // Plain ASCII characters are keys as they are; other characters have no PC key text.
        const auto* t = reinterpret_cast<const unsigned char*>(e.text.text);
        if (t[0] >= 32 && t[0] < 127 && t[1] == 0) windowKeys.Add(std::string(1, char(t[0])));
        break;
      }
      // The pointer: the renderer's logical size has already turned window pixels into picture
      // pixels (the 4:3 picture, without the bars beside it).
      case SDL_MOUSEMOTION:
        MovePointer(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (!MovePointer(e.button.x, e.button.y)) break;  // a click on the bars beside the picture
        if (e.button.button == SDL_BUTTON_LEFT) PushPointer({PointerEvent::Left, 0, 0});
        if (e.button.button == SDL_BUTTON_RIGHT) PushPointer({PointerEvent::Right, 0, 0});
        break;
      case SDL_MOUSEWHEEL: {
        int dy = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
        if (dy > 0) PushPointer({PointerEvent::WheelForward, 0, 0});
        if (dy < 0) PushPointer({PointerEvent::WheelBack, 0, 0});
        break;
      }
      default:
        break;
    }
  }
  const double now = Seconds();
  const bool phase = screen.cursorShown && std::fmod(now, 0.5) < 0.25;
  const bool changed = screen.changes != presentedChanges || phase != cursorPhase;
  if ((changed && now - lastPresent >= 1.0 / 60) || exposed) {
    cursorPhase = phase;
    presentedChanges = screen.changes;
    lastPresent = now;
    Present();
  } else if (changed) {
    WakeWithin(lastPresent + 1.0 / 60 - now);  // the change is shown once the frame is due
  }
  // The text cursor blinks: the next change of phase is a deadline too.
  if (screen.cursorShown) WakeWithin(0.25 - std::fmod(now, 0.25));
  // Events the display sent while we drew are already read off its connection: take them now.
  SDL_PumpEvents();
  if (displayFd < 0 || SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    WakeWithin(displayFd < 0 ? 0.005 : 0);
}

}  // namespace window_detail
