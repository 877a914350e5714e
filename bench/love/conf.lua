-- The window of bench/peer_scene.h: 1280 x 720, no vsync, nothing but
-- graphics, so that start-up and frames weigh what the scene does.
function love.conf(t)
  t.window.title = "peers"
  t.window.width = 1280
  t.window.height = 720
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
  t.modules.touch = false
  t.modules.video = false
end
