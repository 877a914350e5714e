-- The yardstick for game_bench's first frame and peak memory: a plain LÖVE
-- program in a 1280 x 720 window drawing 300 sprites of four 128 x 128
-- pictures (a disc with a white stripe, as desktop_bench draws), placed and
-- turned at random. Prints the time from the process's start to its first
-- shown frame (--start-ns: the wall clock, in ns, at exec), then after
-- --frames frames (default 300) its peak resident memory:
--   love first frame with 300 sprites   X ms
--   love peak memory, 300 sprites       X MB
-- --bare draws nothing: the window alone.
local ffi = require("ffi")
ffi.cdef [[
  typedef struct { long sec; long nsec; } bench_timespec;
  int clock_gettime(int clock, bench_timespec* t);
]]

local function wallNs()
  local t = ffi.new("bench_timespec")
  ffi.C.clock_gettime(0, t) -- CLOCK_REALTIME, as date +%s%N
  return tonumber(t.sec) * 1e9 + tonumber(t.nsec)
end

local function peakMb()
  for line in io.lines("/proc/self/status") do
    local kb = line:match("^VmHWM:%s+(%d+) kB")
    if kb then return tonumber(kb) / 1024 end
  end
  return 0
end

local startNs, frames, sprites, bare = 0, 300, 300, false

local function picture(variant)
  local colours = {{250, 180, 40}, {90, 200, 90}, {80, 150, 240}, {235, 90, 120}}
  local c = colours[variant]
  local data = love.image.newImageData(128, 128)
  data:mapPixel(function(x, y)
    local dx, dy = (x - 63.5) / 63.5, (y - 63.5) / 63.5
    local stripe = math.abs(dy) < 0.12
    local a = (dx * dx + dy * dy) < 1 and 1 or 0
    if stripe then return 1, 1, 1, a end
    return c[1] / 255, c[2] / 255, c[3] / 255, a
  end)
  local image = love.graphics.newImage(data)
  image:setFilter("linear", "linear")
  return image
end

local placed = {}

function love.load(args)
  for i = 1, #args do
    if args[i] == "--start-ns" then startNs = tonumber(args[i + 1]) end
    if args[i] == "--frames" then frames = tonumber(args[i + 1]) end
    if args[i] == "--bare" then bare = true end
  end
  if bare then return end
  local pictures = {picture(1), picture(2), picture(3), picture(4)}
  love.math.setRandomSeed(1)
  for i = 1, sprites do
    placed[i] = {
      image = pictures[(i - 1) % 4 + 1],
      x = love.math.random(0, 1280), y = love.math.random(0, 720),
      turn = love.math.random() * 2 * math.pi,
      size = 0.5 + love.math.random() * 0.5,
    }
  end
end

function love.draw()
  for _, s in ipairs(placed) do
    love.graphics.draw(s.image, s.x, s.y, s.turn, s.size, s.size, 64, 64)
  end
end

-- LÖVE's own loop, less its sleep, with the figures taken after the first
-- present and at the end.
function love.run()
  love.load(love.arg.parseGameArguments(arg))
  local frame = 0
  return function()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 0 end
    end
    love.graphics.origin()
    love.graphics.clear(0.5, 0.8, 0.95)
    love.draw()
    love.graphics.present()
    frame = frame + 1
    if frame == 1 and startNs > 0 then
      local label = bare and "love first frame, bare window" or ("love first frame with " .. sprites .. " sprites")
      print(string.format("%-44s %11.1f ms", label, (wallNs() - startNs) / 1e6))
    end
    if frame >= frames then
      local label = bare and "love peak memory, bare window" or ("love peak memory, " .. sprites .. " sprites")
      print(string.format("%-44s %11.1f MB", label, peakMb()))
      return 0
    end
  end
end
