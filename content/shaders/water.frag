// Water colour by view angle: deep colour looking down, the sky's horizon colour at grazing
// angles, a sun glint, small moving ripples, and the same fog as the scene towards the horizon.
// Every wave and ripple fades out where its wavelength spans fewer than about eight pixels, so the
// sea towards the horizon is smooth instead of shimmering (moiré).
in vec3 v_worldPosition;
in vec3 v_wavePhase;
in vec2 v_waveSlope[3];

uniform vec3 u_cameraPosition;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_fogColor;
uniform float u_fogStart;
uniform float u_fogEnd;
uniform float u_time;
uniform vec4 u_deepColor;
uniform vec4 u_shallowColor;
uniform vec3 u_skyColor;

layout(location = 0) out vec4 fragColor;

// 1 while a detail of this many radians per pixel is drawn cleanly, 0 once it would alias.
float resolved(float radiansPerPixel) {
    return 1.0 - smoothstep(0.6, 1.1, radiansPerPixel);
}

void main() {
    vec3 phasePerPixel = fwidth(v_wavePhase);
    vec2 slope = vec2(0.0);
    for (int i = 0; i < 3; ++i) {
        slope += v_waveSlope[i] * cos(v_wavePhase[i]) * resolved(phasePerPixel[i]);
    }
    vec2 p = v_worldPosition.xz;
    float footprint = length(fwidth(p));  // world units per pixel
    vec2 ripple = vec2(sin(p.x * 1.7 + u_time * 2.1) + sin(p.y * 2.3 - u_time * 1.7),
                       sin(p.y * 1.9 + u_time * 1.9) + sin((p.x + p.y) * 1.3 - u_time * 2.3));
    ripple *= resolved(footprint * 2.3);  // 2.3: the finest ripple's radians per world unit
    vec3 normal = normalize(vec3(-slope.x, 1.0, -slope.y) + vec3(ripple.x, 0.0, ripple.y) * 0.04);
    vec3 toCamera = u_cameraPosition - v_worldPosition;
    float distanceToCamera = length(toCamera);
    vec3 view = toCamera / max(distanceToCamera, 0.001);
    float facing = clamp(dot(normal, view), 0.0, 1.0);
    float fresnel = pow(1.0 - facing, 4.0);
    vec3 body = mix(u_shallowColor.rgb, u_deepColor.rgb, facing);
    vec3 colour = mix(body, u_skyColor, fresnel * 0.8);
    vec3 halfway = normalize(view - u_lightDirection);
    float glint = pow(clamp(dot(normal, halfway), 0.0, 1.0), 180.0);
    colour += u_lightColor * glint * 0.8;
    float fog = clamp((distanceToCamera - u_fogStart) / max(u_fogEnd - u_fogStart, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(colour, u_fogColor, fog), 1.0);
}
