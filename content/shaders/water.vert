// The sea: a ring grid around the camera at the water height, swelled by a few travelling waves
// that fade out with distance so the far rings lie flat on the horizon.
//
// The rings widen with distance (each about 11 % further out than the last), so a wave shorter
// than about four ring spacings would be sampled too coarsely and shimmer; each wave's height
// fades out before that. The slopes are left to the fragment shader: a wave's phase is an affine
// function of the world position, so interpolating it across a triangle is exact, and each pixel
// can fade a wave that is too fine for it.
layout(location = 0) in vec3 a_position;  // x, z: offset from the camera; y unused
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

uniform mat4 u_viewProjection;
uniform vec3 u_gridCentre;  // camera position snapped to the grid, y = water height
uniform float u_time;       // seconds
uniform float u_waveHeight; // world units, crest to rest

out vec3 v_worldPosition;
out vec3 v_wavePhase;       // radians, one per wave
out vec2 v_waveSlope[3];    // d(height)/d(x, z) at the crest of each wave, distance fade included

const int waveCount = 3;
const vec2 waveDirections[3] = vec2[3](vec2(0.8, 0.6), vec2(-0.5, 0.87), vec2(0.2, -0.98));
const float waveLengths[3] = float[3](14.0, 7.0, 3.5);
const float waveSpeeds[3] = float[3](2.2, 1.6, 1.1);
const float waveShares[3] = float[3](0.6, 0.3, 0.1);
const float ringSpacingPerUnit = 0.11;

void main() {
    vec2 world = u_gridCentre.xz + a_position.xz;
    float radius = length(a_position.xz);
    float fade = 1.0 - smoothstep(40.0, 160.0, radius);
    float spacing = ringSpacingPerUnit * radius;
    float height = 0.0;
    float phases[3];
    for (int i = 0; i < waveCount; ++i) {
        float k = 6.2831853 / waveLengths[i];
        phases[i] = k * dot(waveDirections[i], world) - waveSpeeds[i] * k * u_time;
        float amplitude = u_waveHeight * waveShares[i] * fade;
        float sampled = 1.0 - smoothstep(0.15, 0.3, spacing / waveLengths[i]);
        height += amplitude * sampled * sin(phases[i]);
        v_waveSlope[i] = amplitude * k * waveDirections[i];
    }
    v_wavePhase = vec3(phases[0], phases[1], phases[2]);
    v_worldPosition = vec3(world.x, u_gridCentre.y + height, world.y);
    gl_Position = u_viewProjection * vec4(v_worldPosition, 1.0);
}
