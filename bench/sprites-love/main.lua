-- The sprite workload of bench/bench_sprites.cpp and bench_sprites_gl.cpp
-- written for LÖVE 11: BUNNIES alpha-blended SIZExSIZE sprites from one
-- texture (a soft white disc), tinted, moving at constant speed and
-- bouncing off the edges of a 1024x768 window, stepped by a fixed 1/60 s
-- per frame, with no frame cap. Each sprite is one love.graphics.draw.
--
-- Environment: BUNNIES (default 50000), SIZE (8), FRAMES (300).
-- Prints: love frames=F bunnies=N size=S seconds=T fps=R

local function setting(name, fallback)
  local n = tonumber(os.getenv(name) or "")
  if n and n > 0 then return math.floor(n) end
  return fallback
end

local bunnies = setting("BUNNIES", 50000)
local size = setting("SIZE", 8)
local frames = setting("FRAMES", 300)
local width, height = 1024, 768
local step = 1 / 60

-- The same start positions, speeds and tints as the C++ programs: a
-- 32-bit linear congruential generator whose top 24 bits give [0, 1).
local seed = 12345
local function nextValue()
  seed = (seed * 1664525 + 1013904223) % 4294967296
  return math.floor(seed / 256) / 16777216
end

local xs, ys, vxs, vys, rs, gs, bs = {}, {}, {}, {}, {}, {}, {}
for i = 1, bunnies do
  xs[i] = nextValue() * (width - size)
  ys[i] = nextValue() * (height - size)
  vxs[i] = (nextValue() - 0.5) * 400
  vys[i] = (nextValue() - 0.5) * 400
  rs[i] = math.floor(128 + nextValue() * 127) / 255
  gs[i] = math.floor(128 + nextValue() * 127) / 255
  bs[i] = math.floor(128 + nextValue() * 127) / 255
end

-- A soft disc: opaque in the middle, fading at the rim.
local function discImage()
  local data = love.image.newImageData(size, size)
  local c, r2 = (size - 1) / 2, (size / 2) * (size / 2)
  data:mapPixel(function(x, y)
    local dx, dy = x - c, y - c
    local d = (dx * dx + dy * dy) / r2
    local a = d >= 1 and 0 or math.floor((1 - d * d) * 255) / 255
    return 1, 1, 1, a
  end)
  local image = love.graphics.newImage(data)
  image:setFilter("linear", "linear")
  return image
end

local limitX, limitY = width - size, height - size
local image

local function frame()
  love.event.pump()
  for _ in love.event.poll() do end
  love.graphics.clear(0, 0, 0, 1)
  local draw, setColor = love.graphics.draw, love.graphics.setColor
  for i = 1, bunnies do
    local x, y = xs[i] + vxs[i] * step, ys[i] + vys[i] * step
    if x < 0 then x = -x; vxs[i] = -vxs[i]
    elseif x > limitX then x = 2 * limitX - x; vxs[i] = -vxs[i] end
    if y < 0 then y = -y; vys[i] = -vys[i]
    elseif y > limitY then y = 2 * limitY - y; vys[i] = -vys[i] end
    xs[i], ys[i] = x, y
    setColor(rs[i], gs[i], bs[i], 1)
    draw(image, x, y)
  end
  love.graphics.present()
end

-- The whole run in place of LÖVE's own loop: five frames to warm up, then
-- FRAMES frames timed, then quit.
function love.run()
  image = discImage()
  love.graphics.setBlendMode("alpha")
  for _ = 1, 5 do frame() end
  local start = love.timer.getTime()
  for _ = 1, frames do frame() end
  local seconds = love.timer.getTime() - start
  io.write(string.format("love frames=%d bunnies=%d size=%d seconds=%.3f fps=%.2f\n", frames, bunnies, size,
                         seconds, seconds > 0 and frames / seconds or 0))
  io.flush()
  return function() return 0 end
end
