<CONST>
  Count = 3;
  Caption = 'Summer ''24';
</CONST>
<VAR>i: Integer</VAR>
<METHOD NAME="OnStart"><% Thumb.Width := 80; Large.Index := 1; %></METHOD>
<h1><% Outputstream.write(Caption); %></h1>
<section class="gallery"><%
for i := 1 to Count do begin
  Thumb.Index := i;
  <WEBCOMPONENT NAME="Thumb" CLASS="TThumb" FILE="thumb"/>
end;
%></section>
<!-- the large view of the first photo -->
<div class="large"><WEBCOMPONENT NAME="Large" CLASS="TThumb" FILE="thumb"/></div>
