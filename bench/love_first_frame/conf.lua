-- The yardstick's window: 1280 x 720, no vsync, and only the modules a
-- program drawing pictures needs (the peer at its quickest start).
function love.conf(t)
  t.window.title = "first frame"
  t.window.width = 1280
  t.window.height = 720
  t.window.vsync = 0
  t.window.msaa = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
  t.modules.touch = false
  t.modules.video = false
  t.accelerometerjoystick = false
end
