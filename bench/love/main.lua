-- The yardstick scene of bench/peer_scene.h, written as a LÖVE game writes
-- it: one picture drawn N times a frame with love.graphics.draw, which the
-- engine batches itself. Run as `love bench/love --sprites N --frames F`;
-- prints the median frame time after a warm-up, as
-- "LÖVE frame, median  X ms", and the main thread's processor time per
-- frame (as raw_sdl_bench.cpp does), and quits.
local sprites, frames = 300, 600
local side = 128

local function disc()
  local data = love.image.newImageData(side, side)
  data:mapPixel(function(x, y)
    local dx, dy = (x - 63.5) / 63.5, (y - 63.5) / 63.5
    local stripe = math.abs(dy) < 0.12
    local a = math.sqrt(dx * dx + dy * dy) < 1 and 1 or 0
    if stripe then return 1, 1, 1, a end
    return 250 / 255, 180 / 255, 40 / 255, a
  end)
  local image = love.graphics.newImage(data)
  image:setFilter("linear", "linear")
  return image
end

-- This thread's user and system time so far, in ms (clock ticks of 10 ms,
-- plenty over a run of frames).
local function threadCpuMs()
  local f = io.open("/proc/thread-self/stat", "r")
  if not f then return 0 end
  local line = f:read("*l")
  f:close()
  -- Fields after the command's closing parenthesis; utime and stime are
  -- the 14th and 15th of the whole line.
  local rest = line:match("%)%s+(.*)$")
  local fields = {}
  for v in rest:gmatch("%S+") do fields[#fields + 1] = v end
  return (tonumber(fields[12]) + tonumber(fields[13])) * 10
end

function love.run()
  local args = love.arg.parseGameArguments(arg)
  for i = 1, #args - 1 do
    if args[i] == "--sprites" then sprites = math.max(1, tonumber(args[i + 1])) end
    if args[i] == "--frames" then frames = math.max(10, tonumber(args[i + 1])) end
  end
  local image = disc()
  local warmUp = 60
  local times = {}
  local last = love.timer.getTime()
  local cpuStart = 0
  return function()
    for f = -warmUp, frames - 1 do
      if f == 0 then cpuStart = threadCpuMs() end
      love.event.pump()
      for name in love.event.poll() do
        if name == "quit" then return 0 end
      end
      love.graphics.clear(0, 0, 0, 1)
      for i = 0, sprites - 1 do
        -- bench/peer_scene.h's PeerSpriteAt, step for step.
        local turn = ((f * 3 + i * 7) % 360 + 360) % 360
        local x, y = (i * 7919) % 1280, (i * 4513) % 720
        local scale = 0.3 + 0.1 * (i % 8)
        love.graphics.draw(image, x, y, -math.rad(turn), scale, scale, side / 2, side / 2)
      end
      love.graphics.present()
      local now = love.timer.getTime()
      if f >= 0 then times[#times + 1] = (now - last) * 1000 end
      last = now
    end
    local cpuPerFrame = (threadCpuMs() - cpuStart) / frames
    table.sort(times)
    io.write(string.format("%-44s %11.2f ms %10s\n", "LÖVE frame, median", times[math.floor(#times / 2) + 1], ""))
    io.write(string.format("%-44s %11.3f ms %10s\n", "LÖVE main thread, per frame", cpuPerFrame, ""))
    io.flush()
    return 0
  end
end
