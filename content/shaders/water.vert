// The sea: a ring grid around the camera at the water height, swelled by a few travelling waves
// that fade out with distance so the far rings lie flat on the horizon.
layout(location = 0) in vec3 a_position;  // x, z: offset from the camera; y unused
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

uniform mat4 u_viewProjection;
uniform vec3 u_gridCentre;  // camera position snapped to the grid, y = water height
uniform float u_time;       // seconds
uniform float u_waveHeight; // world units, crest to rest

out vec3 v_worldPosition;
out vec3 v_worldNormal;

const int waveCount = 3;
const vec2 waveDirections[3] = vec2[3](vec2(0.8, 0.6), vec2(-0.5, 0.87), vec2(0.2, -0.98));
const float waveLengths[3] = float[3](14.0, 7.0, 3.5);
const float waveSpeeds[3] = float[3](2.2, 1.6, 1.1);
const float waveShares[3] = float[3](0.6, 0.3, 0.1);

void main() {
    vec2 world = u_gridCentre.xz + a_position.xz;
    float fade = 1.0 - smoothstep(40.0, 160.0, length(a_position.xz));
    float height = 0.0;
    vec2 slope = vec2(0.0);
    for (int i = 0; i < waveCount; ++i) {
        float k = 6.2831853 / waveLengths[i];
        float phase = k * dot(waveDirections[i], world) - waveSpeeds[i] * k * u_time;
        float amplitude = u_waveHeight * waveShares[i] * fade;
        height += amplitude * sin(phase);
        slope += amplitude * k * cos(phase) * waveDirections[i];
    }
    v_worldPosition = vec3(world.x, u_gridCentre.y + height, world.y);
    v_worldNormal = normalize(vec3(-slope.x, 1.0, -slope.y));
    gl_Position = u_viewProjection * vec4(v_worldPosition, 1.0);
}
