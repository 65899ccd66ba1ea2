<COMPONENT CLASS="TThumb" USES="SysUtils" PROPERTIES="Index:Integer;Width:Integer">
<METHOD NAME="OnCreate"><% Width := 120; %></METHOD>
<figure><img src="/img/<% Outputstream.write(IntToStr(Index)); %>.jpg" width="<% Outputstream.write(IntToStr(Width)); %>" alt="Photo <% Outputstream.write(IntToStr(Index)); %>"/></figure>
</COMPONENT>
