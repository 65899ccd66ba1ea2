<COMPONENT CLASS="TCounter" USES="SysUtils" PROPERTIES="Baker:string;Loaves:Integer">
<VAR>n: Integer</VAR>
<METHOD NAME="OnCreate"><% Baker := 'Ada'; Loaves := 4; Rye.Count := 2; %></METHOD>
<h2 class="counter">Baked by <% Outputstream.write(Baker); %> today</h2><% Outputstream.write(#10); %>
<ol><% for n := 1 to Loaves do begin %><li>Loaf <% Outputstream.write(IntToStr(n)); %></li><% end; %></ol><% Outputstream.write(#10); %>
<WEBCOMPONENT NAME="Rye" CLASS="TTray" FILE="tray"/>
<% if Loaves > 3 then begin
  Wheat.Count := Loaves - 3;
  <WEBCOMPONENT NAME="Wheat" CLASS="TTray" FILE="tray"/>
end; %>
</COMPONENT>
<!DOCTYPE html>
<html lang="en"><head><title>Bakery</title></head><body><% Outputstream.write(#10); %>
<WEBCOMPONENT NAME="Counter" CLASS="TCounter"/>
<p>Open daily, 7&ndash;12</p>
</body></html>
