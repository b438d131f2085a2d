-- Window of the sprite benchmark: 1024x768, no frame cap, no modules it
-- does not use.
function love.conf(t)
  t.identity = "kes-bench-sprites"
  t.window.title = "sprites (LÖVE)"
  t.window.width = 1024
  t.window.height = 768
  t.window.vsync = 0
  t.window.resizable = false
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
  t.modules.touch = false
  t.modules.video = false
end
